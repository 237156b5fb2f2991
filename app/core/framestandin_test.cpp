#include "framestandin.h"

#include <gtest/gtest.h>

#include <thread>

#include "host/headlessapp.h"
#include "host/recordingframe.h"

namespace {

// What reaches the window, in the order it came: the texts first, then the
// commands kept, then what follows the attach.
TEST(FrameStandInTest, TheWindowGetsWhatWasKeptThenWhatFollows) {
    CHeadlessApp app;
    CFrameStandIn standIn;
    standIn.Install(app);
    ASSERT_EQ(app.GetMainFrame(), &standIn);
    app.SetStatusMessage("opening");
    standIn.SetWindowTitle("first title");
    standIn.SetWindowTitle("latest title");
    app.SetBusy(true);
    app.SetStatusMessage("worker one");
    app.SetStatusMessage("worker two");
    standIn.PostCommand(ID_UPDATE_FINISHED);

    CRecordingFrame frame;
    standIn.Attach(frame, app);
    EXPECT_EQ(app.GetMainFrame(), &frame);
    EXPECT_EQ(frame.GetStatusTexts(), std::vector<std::string>{"opening"});
    EXPECT_EQ(frame.GetTitles(), std::vector<std::string>{"latest title"});
    EXPECT_EQ(frame.GetPostedCommands(),
              (std::vector<unsigned>{ID_SHOW_STATUS, ID_UPDATE_FINISHED}));
    // The frame that handles ID_SHOW_STATUS takes the latest worker text.
    std::string text;
    EXPECT_TRUE(app.TakeStatusMessage(text, false));
    EXPECT_EQ(text, "worker two");

    // A worker that took the stand-in just before the attach goes on to the
    // window.
    standIn.PostCommand(ID_BUILD_FINISHED);
    standIn.SetWindowTitle("after");
    EXPECT_EQ(frame.GetPostedCommands().back(), unsigned(ID_BUILD_FINISHED));
    EXPECT_EQ(frame.GetTitles().back(), "after");

    standIn.Detach(app);
    EXPECT_EQ(app.GetMainFrame(), &frame);
    standIn.PostCommand(ID_SHOW_STATUS);
    EXPECT_EQ(frame.GetPostedCommands().size(), 3u);
    app.SetMainFrame(nullptr);
}

// A worker posting all the while the window takes over: every command
// arrives once, in the order posted, whichever link it went through.
TEST(FrameStandInTest, CommandsPostedAcrossTheAttachKeepTheirOrder) {
    constexpr unsigned kCommands = 20000;
    for (int round = 0; round < 5; ++round) {
        CHeadlessApp app;
        CFrameStandIn standIn;
        standIn.Install(app);
        CRecordingFrame frame;
        std::thread worker([&app] {
            for (unsigned id = 1; id <= kCommands; ++id) app.GetMainFrame()->PostCommand(id);
        });
        std::this_thread::yield();
        standIn.Attach(frame, app);
        worker.join();
        std::vector<unsigned> expected(kCommands);
        for (unsigned i = 0; i < kCommands; ++i) expected[i] = i + 1;
        EXPECT_EQ(frame.GetPostedCommands(), expected) << "round " << round;
        standIn.Detach(app);
        app.SetMainFrame(nullptr);
    }
}

// Nothing is kept for a window that never comes, and the application no
// longer names the stand-in once it is detached.
TEST(FrameStandInTest, ADetachedStandInKeepsNothing) {
    CHeadlessApp app;
    CFrameStandIn standIn;
    standIn.Install(app);
    standIn.Detach(app);
    EXPECT_EQ(app.GetMainFrame(), nullptr);
    standIn.PostCommand(ID_UPDATE_FINISHED);
    standIn.SetStatusText("late");
    CRecordingFrame frame;
    standIn.Attach(frame, app);
    EXPECT_TRUE(frame.GetPostedCommands().empty());
    EXPECT_TRUE(frame.GetStatusTexts().empty());
    standIn.Detach(app);
}

}  // namespace
