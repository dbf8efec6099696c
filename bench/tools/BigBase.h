#pragma once
// A big media base for the base and start-up timings: titles, sizes and times
// that make ids often meet (as many files of one album do), so the free-id
// search runs too.
#include "app/DeckoraDoc.h"
#include "app/Media.h"

#include <random>
#include <string>

inline void FillBigBase(CDeckoraDoc& doc, int count)
{
    std::mt19937 random(11);
    for (int i = 0; i < count; ++i) {
        CMedia* m = CDeckoraDoc::CreateMedia(CMedia::kMusic);
        m->SetTitle("Track " + std::to_string(random() % 5000));
        m->SetPath("/music/album " + std::to_string(i / 12) + "/track " + std::to_string(i) + ".mp3");
        m->SetStreamSize(static_cast<int>(4000000 + random() % 2000));
        m->SetLength(180000);
        m->SetEnd(180000);
        doc.InsertMedia(doc.GetMediaCount(), m);
    }
}
