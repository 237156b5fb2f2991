// View/Font on each pane of the main window: the chosen font becomes that
// pane's only, the index keeps it across a save and a fresh start, Cancel
// changes nothing, and the command stays enabled while a worker runs.
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QtTest>

#include "commandids.h"
#include "commandsfixture.h"
#include "contents/contentsview.h"
#include "fontchooser.h"
#include "fontmapping.h"
#include "list/filelistview.h"
#include "viewcommands.h"

namespace {

// Answers ChooseFont without showing a dialog. It records every starting font it is given and
// returns m_answer, where std::nullopt plays the part of Cancel.
class CAnsweringFontChooser : public CFontChooser {
public:
    std::optional<QFont> ChooseFont(QWidget*, const QFont& start) override {
        m_starts.push_back(start);
        return m_answer;
    }
    std::optional<QFont> m_answer;
    std::vector<QFont> m_starts;
};

}  // namespace

class ViewFontTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<CommandsFixture> m_f;
    CAnsweringFontChooser* m_pChooser = nullptr;

    // The chooser is handed over to CViewCommands, and m_pChooser keeps only a raw pointer to it.
    // That pointer holds only while this window lives, so the chooser must be installed again
    // after every Stop and Start.
    void StartWindow() {
        m_f->Start();
        auto chooser = std::make_unique<CAnsweringFontChooser>();
        m_pChooser = chooser.get();
        m_f->m_app->Frame()->findChild<CViewCommands*>()->SetFontChooser(std::move(chooser));
    }
    // Reads the list pane's widget font or the contents pane's font. This is the font that is
    // shown, whether or not the pane has one of its own.
    QFont ShownFont(bool list) {
        return list ? m_f->m_app->ListPane()->font() : m_f->m_app->ContentsPane()->GetPaneFont();
    }
    // Returns false while the pane has no font of its own. On true it fills *out with the pane's
    // stored record.
    bool OwnFont(bool list, LogFont* out) {
        return list ? m_f->m_app->ListPane()->GetListFont(out) : m_f->m_app->ContentsPane()->GetLogFont(out);
    }
    // The active pane decides which pane View/Font changes. The answer is set before Execute, so
    // the chooser returns it.
    void ChooseFor(bool list, std::optional<QFont> answer) {
        m_f->Commands().SetActivePane(list ? CommandOwner::kListPane : CommandOwner::kContentsPane);
        m_pChooser->m_answer = std::move(answer);
        QVERIFY(m_f->Commands().Execute(cmd::kViewFont));
    }

private slots:
    void init() {
        m_f = std::make_unique<CommandsFixture>();
        StartWindow();
    }
    void cleanup() {
        m_f->Stop();
        m_f.reset();
    }

    void contentsPaneStartsWithTheFixedFont() {
        LogFont none;
        // The contents pane has no font of its own, yet it shows the system's fixed font. The
        // family check makes sure the fixed font differs from the general one, so the test can
        // tell the two apart.
        QVERIFY(!OwnFont(false, &none));
        const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        QVERIFY(fixed != QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        QCOMPARE(ShownFont(false).family(), fixed);
    }

    // Each row runs the test once, for one of the two panes.
    void fontOfOnePaneIsKeptWithTheIndex_data() {
        QTest::addColumn<bool>("list");
        QTest::newRow("results list") << true;
        QTest::newRow("contents pane") << false;
    }
    void fontOfOnePaneIsKeptWithTheIndex() {
        QFETCH(bool, list);
        QVERIFY(m_f->Enabled(cmd::kViewFont));
        // The host is marked busy only to check the enabled state. View/Font must stay enabled
        // either way.
        m_f->m_host->SetBusy(true);
        QVERIFY(m_f->Enabled(cmd::kViewFont));
        m_f->m_host->SetBusy(false);

        // Cancel: the dialog started from the pane's font, nothing changed.
        const QFont before = ShownFont(list);
        const QFont otherBefore = ShownFont(!list);
        // Cancel: the chooser is called once, starting from the pane's shown font. Afterwards the
        // pane has no font of its own, and the document is not modified.
        ChooseFor(list, std::nullopt);
        QCOMPARE(m_pChooser->m_starts.size(), std::size_t(1));
        QCOMPARE(m_pChooser->m_starts[0].family(), before.family());
        QCOMPARE(ShownFont(list), before);
        LogFont record;
        QVERIFY(!OwnFont(list, &record));
        QVERIFY(!m_f->Doc()->IsModified());

        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPixelSize(19);
        chosen.setBold(true);
        chosen.setItalic(true);
        ChooseFor(list, chosen);
        // The stored record equals LogFontFromFont of the chosen font. The shown font must match
        // it, while the other pane keeps its font and still has none of its own.
        QVERIFY(OwnFont(list, &record));
        QVERIFY(record == LogFontFromFont(chosen));
        const QFontInfo info(ShownFont(list));
        QCOMPARE(info.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(info.pixelSize(), 19);
        QVERIFY(info.bold() && info.italic());
        QCOMPARE(ShownFont(!list), otherBefore);
        LogFont other;
        QVERIFY(!OwnFont(!list, &other));

        // Saved with the index, and given back to a fresh window on opening.
        const std::string path = m_f->m_root + "fonts.Tov";
        // The prompter's save path answers Save As, so the index is written to fonts.Tov without a
        // dialog.
        m_f->m_prompter->m_strSave = path;
        QVERIFY(m_f->Commands().Execute(cmd::kFileSaveAs));
        m_f->Stop();
        StartWindow();
        // A fresh window has no font of its own until the index is opened. SetQuiet keeps the open
        // from starting a search.
        QVERIFY(!OwnFont(list, &other));
        m_f->m_host->SetQuiet(true);  // no search after the open
        QVERIFY(m_f->m_app->OpenDocumentFile(path));
        m_f->m_host->SetQuiet(false);
        LogFont reopened;
        QVERIFY(OwnFont(list, &reopened));
        QVERIFY(reopened == record);
        QCOMPARE(QFontInfo(ShownFont(list)).family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(QFontInfo(ShownFont(list)).pixelSize(), 19);
        QVERIFY(!OwnFont(!list, &other));

        // The next dialog starts from the stored font; Cancel keeps it.
        ChooseFor(list, std::nullopt);
        QCOMPARE(m_pChooser->m_starts.back().family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(OwnFont(list, &reopened));
        QVERIFY(reopened == record);
    }

    void fontDialogKeepsASizeLeftAlone() {
        QFont start(QStringLiteral("DejaVu Sans Mono"));
        start.setPixelSize(18);
        struct Case {
            int pointSize;  // set in the dialog; 0: left alone
            int pixels;     // of the chosen font
        };
        // With the size left alone, the 18-pixel start comes back as lfHeight -18. With 20 points
        // set in the dialog, the test expects 27 pixels. The family is kept in both cases.
        for (const Case c : {Case{0, 18}, Case{20, 27}}) {
            // Accepts the real font dialog once it opens. It sets the point size only when the
            // case gives one.
            WhenModal([c](QWidget* modal) {
                auto* dialog = qobject_cast<QFontDialog*>(modal);
                QVERIFY(dialog);
                if (c.pointSize) {
                    QFont bigger = dialog->currentFont();
                    bigger.setPointSize(c.pointSize);
                    dialog->setCurrentFont(bigger);
                }
                dialog->accept();
            });
            const std::optional<QFont> chosen = CQtFontChooser().ChooseFont(m_f->m_app->Frame(), start);
            QVERIFY(chosen.has_value());
            QCOMPARE(LogFontFromFont(*chosen).lfHeight, -c.pixels);
            QCOMPARE(chosen->family(), QStringLiteral("DejaVu Sans Mono"));
        }
    }
};

QTEST_MAIN(ViewFontTest)
#include "viewfont_qtest.moc"
