// The MIDI input object: the device list, the channel filter of its callback
// with stamps of the test's own, and records posted by value that survive an
// interface thread that does not answer for a while.
#include <gtest/gtest.h>

#include "desk/MidiIn.h"
#include "desk/QtTestApp.h"
#include "platform/midi/MidiMessage.h"
#include "platform/midi/VirtualMidiInput.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using MidiMessage::Pack;

class RecordSink : public QObject {
public:
    std::vector<CMidiRecord> records;

protected:
    bool event(QEvent* e) override
    {
        CMidiRecord r;
        if (!CMidiIn::ReadRecord(e, r))
            return QObject::event(e);
        records.push_back(r);
        return true;
    }
};

class MidiInTest : public ::testing::Test {
protected:
    void SetUp() override { QtTestApp(); }
    void Deliver() { QCoreApplication::sendPostedEvents(&m_sink); }

    RecordSink m_sink;
    CMidiIn m_midi;
};

TEST_F(MidiInTest, ListsTheVirtualInputAndFallsBackToTheFirstDevice)
{
    EXPECT_EQ(m_midi.GetDeviceName(), "");
    ASSERT_EQ(m_midi.EnumDevices(), 1);
    EXPECT_EQ(m_midi.GetDeviceName(), "Virtual MIDI Input");
    EXPECT_EQ(m_midi.FindDevice("Virtual MIDI Input"), 0);
    EXPECT_EQ(m_midi.FindDevice("virtual midi input"), -1); // exact names only
    EXPECT_EQ(m_midi.GetDeviceIndex(), 0);
    m_midi.FreeDevices();
    EXPECT_EQ(m_midi.GetDeviceName(), "");
    EXPECT_EQ(m_midi.Open(0, nullptr), 0);
    EXPECT_EQ(m_midi.Open(3, &m_sink), 0);
    EXPECT_EQ(m_midi.IsOpen(), 0);
}

TEST_F(MidiInTest, CallbackFiltersConvertsAndStampsInOrder)
{
    m_midi.SetChannelFilter(1);
    ASSERT_EQ(m_midi.Open(0, &m_sink), 1);
    auto in = [&](std::uint32_t message, std::uint32_t time, unsigned kind = CMidiIn::kMimData) {
        CMidiIn::MidiInProc(kind, &m_midi, message, time);
    };
    in(Pack(0x93, 40, 0), 10);          // note on, velocity 0: a note off of 64
    in(Pack(0x90, 41, 100), 5);         // older than the last accepted: dropped
    in(Pack(0xB0, 0, 0), 20);           // data 1 and data 2 both 0: dropped
    in(0xF8, 21);                       // system message: dropped (stamp still taken)
    in(Pack(0xB1, 7, 99), 20);          // older again
    in(Pack(0xB1, 7, 99), 21);          // same stamp as the last: passes
    in(Pack(0xE2, 0x05, 0x41), 30, 0);  // not a data message: dropped
    in(Pack(0xE2, 0x05, 0x41), 30);
    Deliver();
    ASSERT_EQ(m_sink.records.size(), 3u);
    EXPECT_EQ(m_sink.records[0].status, 0x80);
    EXPECT_EQ(m_sink.records[0].channel, 3);
    EXPECT_EQ(m_sink.records[0].data1, 40);
    EXPECT_EQ(m_sink.records[0].data2, 64);
    EXPECT_EQ(m_sink.records[0].time, 10u);
    EXPECT_EQ(m_sink.records[1].status, 0xB0);
    EXPECT_EQ(m_sink.records[1].data2, 99);
    EXPECT_EQ(m_sink.records[2].status, 0xE0);
    EXPECT_EQ(m_sink.records[2].data2, 0x41);
    EXPECT_EQ(m_sink.records[2].message, Pack(0xE2, 0x05, 0x41));

    // Reopening restarts the stamps.
    m_midi.Close();
    in(Pack(0x90, 42, 1), 40); // closed: nothing
    ASSERT_EQ(m_midi.Open(0, &m_sink), 1);
    in(Pack(0x90, 43, 1), 1);
    Deliver();
    ASSERT_EQ(m_sink.records.size(), 4u);
    EXPECT_EQ(m_sink.records[3].data1, 43);
}

TEST_F(MidiInTest, ChannelFilterPassesOneChannelOrNothing)
{
    struct Case {
        int filter;
        std::vector<int> passed;
    };
    const Case cases[] = {{1, {0, 1, 2, 15}}, {3, {1}}, {17, {15}}, {0, {}}, {18, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        m_sink.records.clear();
        m_midi.SetChannelFilter(c.filter);
        ASSERT_EQ(m_midi.Open(0, &m_sink), 1);
        for (int ch : {0, 1, 2, 15})
            CMidiIn::MidiInProc(CMidiIn::kMimData, &m_midi, Pack(0xB0 | ch, 7, 100), 0);
        Deliver();
        std::vector<int> got;
        for (const auto& r : m_sink.records)
            got.push_back(r.channel);
        EXPECT_EQ(got, c.passed);
    }
}

TEST_F(MidiInTest, EventsSentWhileTheInterfaceThreadIsBlockedArriveOnceInOrder)
{
    m_midi.SetChannelFilter(1);
    ASSERT_EQ(m_midi.Open(0, &m_sink), 1);
    // The interface thread stalls (a render, a companion send) while a controller streams.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(VirtualMidiInput::SendAt(Pack(0xB0, 7, i % 128 ? i % 128 : 1), 100 + i));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    VirtualMidiInput::Flush();
    Deliver();
    ASSERT_EQ(m_sink.records.size(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(m_sink.records[i].time, 100u + i);
        EXPECT_EQ(m_sink.records[i].data2, i % 128 ? i % 128 : 1);
    }
}

TEST_F(MidiInTest, MappingFileIsReadWholeOrNotAtAll)
{
    TempDir dir;
    const auto path = dir.path() / "desk.map";
    std::ofstream(path, std::ios::binary) << ":CUE C3 C4\r\n:VOLUME 7 0 7 1";
    EXPECT_EQ(m_midi.LoadMapping(path.string()), 1);
    int side = -1;
    EXPECT_EQ(m_midi.FindButton(48, &side), CMidiMapping::CUE);
    EXPECT_EQ(side, CMidiMapping::kSideB);
    EXPECT_EQ(m_midi.FindController(7, 1, &side), CMidiMapping::VOLUME);
    // A missing file or a folder leaves the last file's tables.
    EXPECT_EQ(m_midi.LoadMapping((dir.path() / "none.map").string()), 0);
    EXPECT_EQ(m_midi.LoadMapping(dir.path().string()), 0);
    EXPECT_EQ(m_midi.FindButton(36, nullptr), CMidiMapping::CUE);
}

} // namespace
