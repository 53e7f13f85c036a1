/*
 * Checks both ends of the replay format: what a session records and what the loader accepts. One
 * headless session records a match, a second plays the file back, and their traces are compared.
 * The loader is then given written texts, each with the message it must raise or none, and the
 * recorder alone is pushed past the loader's bound on events per frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/Replay.h"
#include "app/Session.h"
#include "tests/support/EngineTest.h"

namespace Game {
namespace {

using Engine::Testing::TempDir;

// A file that cannot be opened reads as an empty string with no error. Binary mode leaves line
// ends untouched for the byte comparison.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A whole match recorded from the bot, then replayed with nobody at the controls, gives the same
// trace byte for byte.
TEST(Replay, ARecordedMatchReplaysExactly) {
    TempDir out, firstData, secondData;
    SessionOptions o;
    o.headless = true;
    o.seconds = 120;
    o.levels = 1;
    o.seed = 11;
    o.autoplay = "win";
    o.dataDir = firstData.Path().string();
    o.trace = (out.Path() / "recorded.jsonl").string();
    o.record = (out.Path() / "match.replay").string();
    ASSERT_EQ(RunSession(o), 0);

    // The copy keeps the seed, time limit and level count. Clearing the record path keeps this run
    // from writing over the file it reads, and the new data folder keeps the first run's saved
    // progress out of it.
    SessionOptions r = o;
    r.autoplay.clear();
    r.record.clear();
    r.replay = o.record;
    r.dataDir = secondData.Path().string();
    r.trace = (out.Path() / "replayed.jsonl").string();
    ASSERT_EQ(RunSession(r), 0);

    const std::string recorded = Read(o.trace), replayed = Read(r.trace);
    // Without this, two empty traces would pass the comparison below.
    ASSERT_NE(recorded.find("\"kind\":\"WinState\""), std::string::npos)
        << "the bot should have won the match";
    EXPECT_EQ(recorded, replayed);
}

TEST(Replay, ABadRecordingIsRefusedNamingTheFileAndLine) {
    // Events in one frame and in all, and the file itself, are bounded: a file past them is
    // refused at load rather than replayed for minutes or held whole in memory.
    auto touches = [](int frame, int count) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += std::to_string(frame) + " TouchBegin " + std::to_string(i) + " 1 2\n";
        return lines;
    };
    const std::string header = "thumbduel-replay 1\nscreen 540 960\n";
    std::string tooManyInAll = header;
    for (int frame = 0; static_cast<size_t>(frame) * 200 <= kReplayMaxEvents; ++frame)
        tooManyInAll += touches(frame, 200);
    struct Case {
        std::string text;
        std::string error;  // after "file:"
    } cases[] = {
        {header + touches(3, 256) + "end\n", ""},
        {header + touches(3, 10000) + "end\n", "259: frame 3 has more than 256 events"},
        {tooManyInAll + "end\n", std::to_string(kReplayMaxEvents + 3) + ": more than 2000000 events"},
        {header + std::string(kReplayMaxBytes, '#'), "3: the recording is larger than 64 MiB"},
        {"", "1: the recording has no header"},
        {"hello\n", "1: not a thumbduel recording"},
        {"thumbduel-replay 9\nscreen 540 960\nend\n", "1: recording version 9 is not supported"},
        {"thumbduel-replay 1\nscreen 540\nend\n", "2: expected \"screen WIDTH HEIGHT\""},
        {"thumbduel-replay 1\nscreen 540 960\n3 PointerDown 0 1 2\n4 PointerUp 0 1",
         "4: the line is cut short"},
        {"thumbduel-replay 1\nscreen 540 960\n3 PointerDown 0 1 2\n",
         "4: the recording stops without its \"end\" line"},
        {"thumbduel-replay 1\nscreen 540 960\n3 Jump 0 1 2\nend\n", "3: no input event is called \"Jump\""},
        {"thumbduel-replay 1\nscreen 540 960\n5 KeyDown 1 0 0\n4 KeyUp 1 0 0\nend\n",
         "4: frame 4 comes after frame 5"},
        {"thumbduel-replay 1\nscreen 540 960\n3 PointerDown 0 nan 2\nend\n",
         "3: expected \"FRAME KIND ID X Y\""},
        {"thumbduel-replay 1\nscreen 540 960\n3 PointerDown 0 1 2 7\nend\n",
         "3: expected \"FRAME KIND ID X Y\""},
        {"thumbduel-replay 1\nscreen 540 960\nend\n1 KeyDown 1 0 0\n", "4: nothing may follow"},
    };
    TempDir dir;
    const std::string path = (dir.Path() / "bad.replay").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        // The temporary stream closes at the end of this statement, so the text is written out
        // before Load opens the file.
        std::ofstream(path, std::ios::binary) << c.text;
        try {
            ReplaySource::Load(path);
            EXPECT_EQ(c.error, "") << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(c.error, "") << e.what();
            // Searching backwards from position 0 tests for a prefix, so the table may leave off
            // the tail of a message.
            EXPECT_EQ(std::string(e.what()).rfind(path + ":" + c.error, 0), 0u) << e.what();
        }
    }
    // A device without an end is read no further than the limit.
    try {
        ReplaySource::Load("/dev/zero");
        ADD_FAILURE() << "/dev/zero was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "/dev/zero:1: the recording is larger than 64 MiB");
    }
    EXPECT_THROW(ReplaySource::Load((dir.Path() / "missing.replay").string()), std::runtime_error);
}

// A recording the replay would refuse is reported as it is made, not found out when it is played.
TEST(Replay, ARecordingPastTheBoundsOfAReplayIsReportedWhileRecording) {
    TempDir dir;
    const std::string path = (dir.Path() / "many.replay").string();
    Engine::Input input;
    ReplayRecorder recorder(input, path, 540, 960);
    for (int i = 0; i < kReplayMaxEventsPerFrame + 1; ++i) input.TouchBegin(i, {1, 2});
    ::testing::internal::CaptureStderr();
    // Capturing began after the touches, so the message has to come from BeginFrame or Finish, and
    // comparing the whole output shows it is printed once.
    input.BeginFrame(1);
    EXPECT_FALSE(recorder.Finish());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "thumbduel: the recording " + path + " stops at frame 1: more events than a replay reads\n");
}

}  // namespace
}  // namespace Game
