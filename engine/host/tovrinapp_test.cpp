/*
 * Drives CTovrinApp through a CHeadlessApp with a recording frame and log: where status texts go,
 * the order of the stop query, quiet-mode boxes, the answers given without a user, echo to
 * standard error, the password prompt and installation. Each test builds its own CHeadlessApp, and
 * the last test shows that constructing one installs it and destroying it puts back the one
 * installed before.
 */
#include "host/tovrinapp.h"

#include <gtest/gtest.h>

#include "host/headlessapp.h"
#include "host/recordingframe.h"
#include "host/recordinglog.h"
#include "host/strings.h"

namespace {

TEST(TovrinAppStatus, DroppedWithoutFrameShownWhenIdlePostedWhenBusy) {
    CHeadlessApp app;
    app.SetStatusMessage("before the frame");
    // SetStatusMessage returns before storing anything when there is no main frame, so the stored
    // text stays empty.
    EXPECT_EQ(app.GetStatusMessage(), "") << "a text set before the frame exists is dropped";

    CRecordingFrame frame;
    app.SetMainFrame(&frame);
    app.SetStatusMessage("idle text");
    // When not busy, the text is recorded as shown and drawn at once, and nothing is posted.
    EXPECT_EQ(frame.GetStatusTexts(), std::vector<std::string>{"idle text"});
    EXPECT_TRUE(frame.GetPostedCommands().empty());

    frame.Clear();
    app.SetBusy(true);
    app.SetStatusMessage("worker text");
    EXPECT_TRUE(frame.GetStatusTexts().empty()) << "the worker must not draw";
    // When busy, m_status.Set stores the text, and ID_SHOW_STATUS is posted only because no
    // earlier one is still outstanding.
    EXPECT_EQ(frame.GetPostedCommands(), std::vector<unsigned>{ID_SHOW_STATUS});
    EXPECT_EQ(app.GetStatusMessage(), "worker text") << "the handler reads the stored text";
    // The frame is destroyed before app, so the app is left holding no pointer to it.
    app.SetMainFrame(nullptr);
}

// IsStopRequested reads only the stop flag while busy; when idle, quiet mode answers false, and
// otherwise a waiting key decides. So "idle, stop flag alone" gives false: the flag is ignored
// when nothing runs.
TEST(TovrinAppStop, AnswersInTheDesignedOrder) {
    struct Case {
        const char* name;
        bool busy, stop, quiet, keyPending, expected;
    };
    const Case cases[] = {
        {"busy, stop set", true, true, false, false, true},
        {"busy, stop clear, key waiting", true, false, false, true, false},
        {"busy and quiet, stop set", true, true, true, false, true},
        {"quiet, key waiting", false, true, true, true, false},
        {"idle, key waiting", false, false, false, true, true},
        {"idle, stop flag alone", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // A new app for each case, so flags set by one case never carry into the next.
        CHeadlessApp app;
        app.SetBusy(c.busy);
        app.SetStopRequest(c.stop);
        app.SetQuiet(c.quiet);
        app.SetStopKeyPending(c.keyPending);
        EXPECT_EQ(app.IsStopRequested(), c.expected) << c.name;
    }
}

TEST(TovrinAppMessages, QuietModeLogsTextAndAnswersNo) {
    CHeadlessApp app;
    CRecordingLog log;
    app.SetMessageLog(&log);
    app.SetQuiet(true);
    app.QueueAnswer(IDYES);  // would be used if a box were shown
    // Quiet mode appends the text and a line feed to the log and answers IDNO whatever the type,
    // so the queued IDYES stays unused.
    EXPECT_EQ(AppMessageBox("Save now?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AppMessageBoxId(40022, MB_OK), IDNO) << "an OK box is logged and answered No too";
    EXPECT_EQ(log.GetText(), "Save now?\nIndexing aborted!\n");
    EXPECT_TRUE(app.GetMessages().empty()) << "nothing is shown in quiet mode";

    app.SetMessageLog(nullptr);
    // With the log cleared, AddToMessageLog drops the text; the answer is still IDNO and the log
    // keeps its earlier text.
    EXPECT_EQ(AppMessageBox("no document"), IDNO) << "without a log the text is dropped";
    EXPECT_EQ(log.GetText(), "Save now?\nIndexing aborted!\n");
}

TEST(TovrinAppMessages, HeadlessBoxesAreRecordedAndAnsweredWithoutUser) {
    CHeadlessApp app;
    // With nothing queued, the headless answers are IDNO for Yes/No and Yes/No/Cancel boxes,
    // IDCANCEL for OK/Cancel and IDOK for OK.
    EXPECT_EQ(AppMessageBox("question", MB_YESNO | MB_ICONQUESTION, 7), IDNO);
    EXPECT_EQ(AppMessageBox("three ways", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(AppMessageBox("ok or not", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(AppMessageBoxId(40053), IDOK);
    app.QueueAnswer(IDYES);
    // A queued answer is used by one box only; the next box gets the default again.
    EXPECT_EQ(AppMessageBox("queued", MB_YESNO), IDYES);
    EXPECT_EQ(AppMessageBox("after the queue", MB_YESNO), IDNO);

    std::vector<std::string> expected = {"question", "three ways", "ok or not",
                                         "Unable to map view of a file", "queued",
                                         "after the queue"};
    EXPECT_EQ(app.GetMessageTexts(), expected);
    auto messages = app.GetMessages();
    ASSERT_EQ(messages.size(), expected.size());
    EXPECT_EQ(messages[0].type, unsigned{MB_YESNO | MB_ICONQUESTION});
    EXPECT_EQ(messages[0].helpId, 7u);
    EXPECT_EQ(messages[4].answer, IDYES);
}

TEST(TovrinAppMessages, EchoToStandardError) {
    // The constructor argument turns echo on: each box's text and a line feed go to standard error
    // until SetEchoToStderr(false).
    CHeadlessApp app(true);
    testing::internal::CaptureStderr();
    AppMessageBox("Could not open memory file /x/idx.fil");
    app.SetEchoToStderr(false);
    AppMessageBox("silent");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open memory file /x/idx.fil\n");
    EXPECT_EQ(app.GetMessages().size(), 2u) << "echoed or not, every box is recorded";
}

TEST(TovrinAppPassword, PresetPasswordOrCancel) {
    CHeadlessApp app;
    std::string password = "unchanged";
    // With no preset password, the prompt answers false and leaves the argument untouched.
    EXPECT_FALSE(app.AskPassword("enter it", password));
    EXPECT_EQ(password, "unchanged");
    app.SetPassword("secret");
    EXPECT_TRUE(app.AskPassword("again", password));
    EXPECT_EQ(password, "secret");
    EXPECT_EQ(app.GetPasswordPrompts(), (std::vector<std::string>{"enter it", "again"}));
}

TEST(TovrinAppInstall, HeadlessAppInstallsAndRestores) {
    // Peek, not Get: GetTovrinApp asserts when nothing is installed.
    EXPECT_EQ(PeekTovrinApp(), nullptr);
    {
        CHeadlessApp outer;
        EXPECT_EQ(GetTovrinApp(), &outer);
        {
            CHeadlessApp inner;
            EXPECT_EQ(GetTovrinApp(), &inner);
        }
        EXPECT_EQ(GetTovrinApp(), &outer);
    }
    EXPECT_EQ(PeekTovrinApp(), nullptr);
}

}  // namespace
