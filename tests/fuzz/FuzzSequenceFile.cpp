// Fuzz target for the sequence file (".tsq"): any bytes loaded as a sequence of a
// document that holds media 1 to 40. A sequence that loads must save, and its saves
// must settle: after the first (which may bring old actions up to date), saving what
// was loaded gives the same bytes again.
#include "FuzzSupport.h"

#include "app/Media.h"
#include "app/MixSequence.h"

#include <map>
#include <memory>

namespace {

class Owner : public CMixSequence::Owner {
public:
    Owner()
    {
        for (uint32_t id = 1; id <= 40; ++id) {
            m_media[id] = std::make_unique<CMedia>();
            m_media[id]->SetMediaId(id);
        }
    }
    CMedia* FindMediaById(uint32_t id) override
    {
        const auto it = m_media.find(id);
        return it == m_media.end() ? nullptr : it->second.get();
    }
    CMixSequence::BaseId GetBaseId() const override { return CMixSequence::BaseId{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}; }
    // Every question answered Yes: the reader goes as far as it can.
    bool AskUser(int, const std::string&, const std::string&, Prompt) override { return true; }

private:
    std::map<uint32_t, std::unique_ptr<CMedia>> m_media;
};

// Loads `from` (which must load) into a new sequence and saves it as `to`; the saved bytes.
std::string Resave(Owner& owner, const std::string& from, const std::string& to)
{
    CMixSequence sequence;
    sequence.SetOwner(&owner);
    if (sequence.LoadFile(from, 1) != CMixSequence::kLoadOk)
        fuzz::Fail("a saved sequence does not load");
    if (!sequence.SaveFile(to))
        fuzz::Fail("a loaded sequence could not be saved");
    return fuzz::ReadWhole(to);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Owner owner;
    CMixSequence sequence;
    sequence.SetOwner(&owner);
    if (sequence.LoadFile(fuzz::WriteInput("input.tsq", data, size), 1) != CMixSequence::kLoadOk)
        return 0;
    sequence.GetTotalLength();
    const std::string first = fuzz::ScratchPath("first.tsq");
    if (!sequence.SaveFile(first))
        fuzz::Fail("a loaded sequence could not be saved");
    const std::string second = Resave(owner, first, fuzz::ScratchPath("second.tsq"));
    if (Resave(owner, fuzz::ScratchPath("second.tsq"), fuzz::ScratchPath("third.tsq")) != second)
        fuzz::Fail("saving a reloaded sequence changed it");
    return 0;
}
