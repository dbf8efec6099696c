// The plug-in list: the scan in child processes and the list file.
#include <gtest/gtest.h>

#include "support/LadspaFolder.h"
#include "support/TempDir.h"
#include "audio/DxPluginList.h"
#include "audio/DxPluginVerdicts.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const CDxPluginList& list) {
    std::vector<std::string> names;
    for (const auto& e : list.GetEntries()) names.push_back(e->m_name);
    return names;
}

// The list file, byte by byte as its layout gives it.
struct FileBytes {
    std::string bytes;

    // The header goes out behind a one-byte length. Parts are appended in call order and nothing
    // is checked, so a test can leave a part out or give a count that doesn't match the entries.
    explicit FileBytes(const std::string& header = "TLDXPLUINGINSFILE") {
        bytes += char(header.size());
        bytes += header;
    }
    // Four bytes, low byte first. The cast to unsigned makes the shift of a negative count well
    // defined: -5 becomes FB FF FF FF.
    FileBytes& Count(int32_t n) {
        for (int i = 0; i < 4; ++i) bytes += char((uint32_t(n) >> (8 * i)) & 0xFF);
        return *this;
    }
    // A LADSPA id with our marker, then the name as a length-prefixed string.
    FileBytes& Entry(uint32_t id, const std::string& name) {
        for (int i = 0; i < 4; ++i) bytes += char((id >> (8 * i)) & 0xFF);
        bytes += std::string("\x41\x4C\x50\x53", 4);  // data2 0x4C41, data3 0x5350, little-endian
        bytes += "A TVLPRO";
        // Up to 254 characters, one byte holds the length. From 255 on, FF announces a two-byte
        // length, low byte first, so 255 is written as FF FF 00.
        if (name.size() < 255) {
            bytes += char(name.size());
        } else {
            bytes += '\xFF';
            bytes += char(name.size() & 0xFF);
            bytes += char(name.size() >> 8);
        }
        bytes += name;
        return *this;
    }
    std::string WriteTo(const TempDir& dir, const std::string& name = "tldxlist.dat") const {
        const std::string path = dir.file(name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned and loaded.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(DxPluginList, ScanListsEffectPluginsAndSurvivesLibrariesThatCrashOrHang) {
    LadspaFolder folder({"amp.so", "delay.so", "aborting.so", "hanging.so"});
    CDxPluginList& list = GetDxPluginList();
    list.SetScanTimeout(5000);
    ASSERT_EQ(list.Enumerate(), 1);
    // The entries are complete only once the scan has ended, so the checks on the list come after
    // this.
    list.WaitForScan();
    EXPECT_TRUE(list.IsLoaded());
    // Ascending byte order: upper case before lower case.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Mono Amplifier", "Simple Delay Line", "Stereo Amplifier"}));
    const DxClassId* id = list.FindClsid("Stereo Amplifier");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(*id, DxClassId::ForLadspa(1049));
    EXPECT_FALSE(id->IsNull());
    EXPECT_EQ(list.FindClsid("stereo amplifier"), nullptr);
    EXPECT_EQ(list.FindLibrary(1043), (folder.path() / "delay.so").string());
}

TEST(DxPluginList, InsertSortedComparesBytesAndPutsEqualNamesAfter) {
    CDxPluginList list;
    for (const char* name : {"a", "B", "\xC3\xA9t\xC3\xA9", "B", "Z"}) {
        auto e = std::make_unique<CDxPluginInfo>();
        e->m_name = name;
        // data1 records the order of insertion, so the two entries named B can be told apart: they
        // get 1 and 3.
        e->m_clsid.data1 = uint32_t(list.GetEntries().size());
        list.InsertSorted(std::move(e));
    }
    // The accented name goes last only if bytes compare as unsigned: 0xC3 is above 'a' (0x61), but
    // as a signed char it would be negative and come first.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "B", "Z", "a", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(list.FindClsid("B")->data1, 1u) << "the first B inserted stays first";
}

TEST(DxPluginList, LoadReversesTheFileAndSaveWritesItBack) {
    TempDir dir;
    const std::string name254(254, 'x'), name255(255, 'y');
    // Names of 254 and 255 characters lie on either side of the switch to the longer length form.
    // Neither the file's order nor its reverse is sorted, so a Load that sorted would show.
    const std::string path =
        FileBytes().Count(4).Entry(1049, "a").Entry(1048, "B").Entry(7, name254).Entry(8, name255).WriteTo(dir);
    CDxPluginList list;
    ASSERT_EQ(list.Load(path), 1);
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(Names(list), (std::vector<std::string>{name255, name254, "B", "a"}));
    EXPECT_EQ(*list.FindClsid("a"), DxClassId::ForLadspa(1049));

    const std::string saved = dir.file("saved.dat");
    // Save writes the list front to back, so the saved file has the entries in the reverse of the
    // first file's order.
    ASSERT_EQ(list.Save(saved), 1);
    EXPECT_EQ(ReadFile(saved),
              FileBytes().Count(4).Entry(8, name255).Entry(7, name254).Entry(1048, "B").Entry(1049, "a").bytes);
}

TEST(DxPluginList, ACountOfZeroOrLessIsALoadedEmptyListWithoutAScan) {
    LadspaFolder folder({"amp.so"});
    TempDir dir;
    for (int32_t count : {0, -5}) {
        CDxPluginList list;
        ASSERT_EQ(list.Load(FileBytes().Count(count).WriteTo(dir)), 1);
        EXPECT_TRUE(list.IsLoaded());
        EXPECT_TRUE(list.GetEntries().empty()) << count;
    }
}

TEST(DxPluginList, AFileThatCannotBeTrustedGivesAFreshScan) {
    LadspaFolder folder({"amp.so"});
    TempDir dir;
    const std::vector<std::string> scanned{"Mono Amplifier", "Stereo Amplifier"};
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"empty path", ""},
        {"missing file", dir.file("none.dat")},
        {"lower-case header", FileBytes("tldxpluinginsfile").Count(0).WriteTo(dir, "lower.dat")},
        {"header only", FileBytes().WriteTo(dir, "short.dat")},
        {"truncated entry", FileBytes().Count(2).Entry(1, "one").WriteTo(dir, "trunc.dat")},
        {"count beyond the file", FileBytes().Count(0x7FFFFFFF).Entry(1, "one").WriteTo(dir, "huge.dat")},
        {"count above 10000", FileBytes().Count(10001).WriteTo(dir, "many.dat")},
    };
    for (const Case& c : cases) {
        CDxPluginList list;
        // Load returns 1 here too, since a scan takes over from the file; the names are complete
        // only after WaitForScan.
        EXPECT_EQ(list.Load(c.path), 1) << c.what;
        list.WaitForScan();
        // An exact match also shows that nothing read before the failure stays: the entry named
        // one from the truncated file is gone. The lower-case file, with its count of 0, would
        // have given an empty list had its header been accepted.
        EXPECT_EQ(Names(list), scanned) << c.what;
    }
}

TEST(DxPluginList, AnEmptyListIsNotSaved) {
    TempDir dir;
    CDxPluginList list;
    EXPECT_EQ(list.Save(dir.file("list.dat")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("list.dat")));
    auto e = std::make_unique<CDxPluginInfo>();
    e->m_name = "x";
    list.InsertSorted(std::move(e));
    EXPECT_EQ(list.Save(""), 0);
    // This list was never loaded, so what Save asks for is at least one entry and a path, not the
    // loaded state.
    EXPECT_EQ(list.Save(dir.file("new/list.dat")), 1) << "missing folders are made";
}

TEST(DxPluginList, RemoveAllEmptiesOnlyALoadedList) {
    CDxPluginList list;
    auto e = std::make_unique<CDxPluginInfo>();
    e->m_name = "x";
    list.InsertSorted(std::move(e));
    list.RemoveAll();
    EXPECT_EQ(list.GetEntries().size(), 1u) << "not loaded: left alone";
    TempDir dir;
    // Load turns the same list into a loaded one; from here RemoveAll clears x, inserted by hand,
    // along with y and resets the loaded state.
    ASSERT_EQ(list.Load(FileBytes().Count(1).Entry(3, "y").WriteTo(dir)), 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"y", "x"})) << "added to what the list held";
    list.RemoveAll();
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_FALSE(list.IsLoaded());
}

// The kept verdicts, as a scan writes them, read back; damaged lines are passed over
// and a library whose size or time changed has no verdict.
TEST(DxPluginList, KeptVerdictsHoldOnlyForTheSameLibraryFile) {
    TempDir dir;
    const std::string path = dir.file("tldxscan.dat");
    // An L line opens a library with its size, time and path, and the P and R lines after it
    // belong to that library. P gives the id and name of a listed plug-in, R those of a refused
    // one and the reason.
    std::ofstream(path) << "TVLSCAN 1\n"
                           "L\t100\t5\t/lib/a.so\n"
                           "P\t7\tSeven\n"
                           "P\tx\tBad id\n"
                           "R\t8\tEight\tcrashed at 48000 Hz, mono\n"
                           "L\tbig\t5\t/lib/bad.so\n"
                           "P\t9\tOrphan of a damaged library line\n"
                           "L\t200\t6\t/lib/b\tc.so\n"
                           "garbage\n";
    CDxPluginVerdicts verdicts;
    verdicts.Load(path);
    const CDxPluginVerdicts::Library* a = verdicts.Find("/lib/a.so", {100, 5});
    ASSERT_NE(a, nullptr);
    // Seven is the one P line that counts: the id x isn't a number, and the orphan follows a
    // damaged L line and must not fall back to /lib/a.so.
    ASSERT_EQ(a->listed.size(), 1u);
    EXPECT_EQ(a->listed[0].uniqueId, 7u);
    EXPECT_EQ(a->listed[0].name, "Seven");
    EXPECT_EQ(a->listed[0].library, "/lib/a.so");
    ASSERT_EQ(a->refused.size(), 1u);
    EXPECT_EQ(a->refused[0].reason, "crashed at 48000 Hz, mono");
    EXPECT_EQ(verdicts.Find("/lib/a.so", {100, 6}), nullptr) << "changed since";
    EXPECT_EQ(verdicts.Find("/lib/a.so", {101, 5}), nullptr) << "changed since";
    // Size 0 is what a lenient parse of the text big would leave, so the damaged line must not
    // turn up under it either.
    EXPECT_EQ(verdicts.Find("/lib/bad.so", {0, 5}), nullptr);
    ASSERT_NE(verdicts.Find("/lib/b\tc.so", {200, 6}), nullptr) << "the path is the rest of its line";

    // Written and read again: the same.
    ASSERT_TRUE(verdicts.Save(dir.file("again.dat")));
    CDxPluginVerdicts again;
    again.Load(dir.file("again.dat"));
    ASSERT_NE(again.Find("/lib/a.so", {100, 5}), nullptr);
    EXPECT_EQ(again.Find("/lib/a.so", {100, 5})->refused.size(), 1u);

    std::ofstream(path) << "TVLSCAN 2\nL\t100\t5\t/lib/a.so\n";
    verdicts.Load(path);
    // The L line is well formed, so the header alone turns the file down. Being empty also means
    // that the verdicts of the first Load are gone.
    EXPECT_TRUE(verdicts.Empty()) << "another layout is not read";
}
