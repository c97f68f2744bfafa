/*
 * Checks the filter conversion by table, then runs a whole save dialog for a request made on a
 * second thread. In that test the main thread plays the UI thread: it pumps events, which lets the
 * dialog open, and a timer inside the dialog's own loop accepts it.
 */
#include "platform/ui/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/files/FileDialog.h"
#include "platform/files/NativePath.h"
#include "platform/files/TestFolder.h"
#include "platform/ui/Messages.h"

TEST(UiFileDialog, FiltersInQtForm) {
    struct Case {
        const char* filter;
        QStringList want;
    } cases[] = {
        {"All Files (*.*)|*.*||", {"All Files (*)"}},
        {"dat Files (*.dat)|*.dat|All Files (*.*)|*.*||", {"dat Files (*.dat)", "All Files (*)"}},
        {"Pictures|*.bmp;*.gif||", {"Pictures (*.bmp *.gif)"}},
        {"成績|*.dat||", {QString::fromUtf16(u"成績 (*.dat)")}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::FileDialogFilters(c.filter), c.want) << c.filter;
}

class UiFileDialogTest : public TestFolder {};

TEST_F(UiFileDialogTest, RunsOnTheUiThreadForAGameThreadCaller) {
    ui::InstallFileDialog();
    files::FileDialogRequest r;
    r.open = FALSE;
    r.title = "成績ファイル";
    r.initialFolder = dir_;
    r.fileName = "score";
    r.defaultExtension = "dat";
    r.filter = "dat Files (*.dat)|*.dat|All Files (*.*)|*.*||";
    r.flags = OFN_OVERWRITEPROMPT;

    std::atomic<bool> done{false};
    BOOL result = FALSE;
    std::vector<CString> chosen;
    std::thread caller([&] {
        result = files::ShowFileDialog(r, chosen);
        done = true;
    });
    // The dialog runs its own loop on this thread: answer it from a timer in there.
    QString title;
    // The timer repeats every 20 ms, so it does not matter how late the dialog appears; ticks
    // before that find no modal QFileDialog and do nothing.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            title = d->windowTitle();
            // QFileDialog makes accept() protected; through QDialog it is public, and the virtual
            // call still reaches the file dialog's version.
            static_cast<QDialog*>(d)->accept();  // takes the offered name
        }
    });
    answer.start(20);
    // Joining the caller without pumping first would hang, because it waits for work that only
    // this thread can run.
    ASSERT_TRUE(ui::ProcessEventsUntil([&] { return done.load(); }, 10000));
    answer.stop();
    caller.join();
    files::SetFileDialogFunction(nullptr);
    EXPECT_EQ(title, QString::fromUtf16(u"成績ファイル"));
    ASSERT_TRUE(result);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], Win("score.dat"));  // the default extension added
}
