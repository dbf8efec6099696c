// Fuzz target for the media-base file: any bytes opened as a ".tvl" file; a base
// that opens is saved, opened again and saved again, and the two saves must be the
// same bytes (nothing read is lost, nothing grows from one save to the next).
#include "FuzzSupport.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"

namespace {

struct Harness {
    Harness()
    {
        SetMessageBoxHook([](const std::string&, unsigned) { return static_cast<int>(IDOK); });
        app.m_settings.channelCount = 4;
        // No sound card here: slots name media by path, and opening them is not this reader's job.
        first.m_loadSlotsOnOpen = 0;
        again.m_loadSlotsOnOpen = 0;
    }
    CDeckoraApp app;
    CDeckoraDoc first;
    CDeckoraDoc again;
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Harness h;
    const std::string input = fuzz::WriteInput("input.tvl", data, size);
    if (!h.first.OnOpenDocument(input))
        return 0;
    const std::string saved = fuzz::ScratchPath("saved.tvl");
    const std::string resaved = fuzz::ScratchPath("resaved.tvl");
    if (!h.first.OnSaveDocument(saved))
        fuzz::Fail("an opened base could not be saved");
    if (!h.again.OnOpenDocument(saved))
        fuzz::Fail("a saved base does not open");
    if (!h.again.OnSaveDocument(resaved))
        fuzz::Fail("a reopened base could not be saved");
    if (fuzz::ReadWhole(saved) != fuzz::ReadWhole(resaved))
        fuzz::Fail("saving a reopened base changed it");
    h.first.DeleteContents();
    h.again.DeleteContents();
    return 0;
}
