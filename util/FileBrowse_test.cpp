/*
 * Checks the file dialog helpers without showing a window. A FakeDialog replaces the platform's
 * dialog function for its lifetime, stores each request and returns the scripted answer. A test
 * therefore sets answer and confirm first, calls a helper, then compares the stored request and
 * the returned path. With no FakeDialog alive there is no dialog to show, and the helpers report
 * FALSE.
 */
#include "util/FileBrowse.h"

#include <vector>

#include "platform/files/TestFolder.h"

namespace {

// Records what the dialog was asked and answers with a scripted choice.
class FakeDialog {
public:
    FakeDialog() {
        // The lambda holds this, so the object must stay at its address until the destructor
        // removes the function.
        files::SetFileDialogFunction([this](const files::FileDialogRequest& r, std::vector<CString>& chosen) {
            requests.push_back(r);
            chosen = answer;
            return confirm;
        });
    }
    // Unhooking here keeps a later test from calling into a destroyed object.
    ~FakeDialog() { files::SetFileDialogFunction(nullptr); }
    std::vector<files::FileDialogRequest> requests;
    std::vector<CString> answer;
    BOOL confirm = TRUE;
};

// The flags RunFileDialog adds to whatever the caller passes; BrowseForFile passes 0, so its
// requests carry exactly these.
const DWORD kForced = OFN_ENABLESIZING | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

}  // namespace

TEST(BrowseForFile, SaveOffersFolderNameExtensionAndFilter) {
    FakeDialog dialog;
    dialog.answer = {"C:\\Data\\new.dat"};
    CString path("C:\\Data\\score.dat");
    ASSERT_TRUE(BrowseForFile(nullptr, "成績ファイル", &path, FALSE));
    EXPECT_EQ(path, "C:\\Data\\new.dat");
    ASSERT_EQ(dialog.requests.size(), 1u);
    const files::FileDialogRequest& r = dialog.requests[0];
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.title, "成績ファイル");
    EXPECT_EQ(r.initialFolder, "C:\\Data");
    EXPECT_EQ(r.fileName, "score.dat");
    EXPECT_EQ(r.defaultExtension, "dat");
    EXPECT_EQ(r.filter, "dat Files (*.dat)|*.dat|All Files (*.*)|*.*||");
    EXPECT_EQ(r.flags, kForced);
}

TEST(BrowseForFile, OpenOffersTheFolderWithoutAName) {
    FakeDialog dialog;
    dialog.answer = {"C:\\Data\\old.dat"};
    CString path("C:\\Data\\score.dat");
    ASSERT_TRUE(BrowseForFile(nullptr, "", &path, TRUE));
    EXPECT_EQ(path, "C:\\Data\\old.dat");
    EXPECT_TRUE(dialog.requests[0].open);
    EXPECT_EQ(dialog.requests[0].initialFolder, "C:\\Data");
    // The starting name is dropped for opening, although its folder has already reached the
    // request.
    EXPECT_EQ(dialog.requests[0].fileName, "");
}

TEST(BrowseForFile, ExtensionComesFromTheNameOnly) {
    FakeDialog dialog;
    const struct {
        const char* path;
        const char* extension;
        const char* filter;
    } cases[] = {
        {"", "", "All Files (*.*)|*.*||"},
        {"C:\\a.b\\file", "", "All Files (*.*)|*.*||"},
        {"C:\\d\\name.", "", "All Files (*.*)|*.*||"},
        {"score.DAT", "DAT", "DAT Files (*.DAT)|*.DAT|All Files (*.*)|*.*||"},
    };
    for (const auto& c : cases) {
        CString path(c.path);
        // Cleared each round so that requests[0] belongs to the current case.
        dialog.requests.clear();
        BrowseForFile(nullptr, "t", &path, FALSE);
        ASSERT_EQ(dialog.requests.size(), 1u);
        // RunFileDialogString gets nullptr when there is no extension, which the request holds as
        // "".
        EXPECT_EQ(dialog.requests[0].defaultExtension, c.extension) << c.path;
        EXPECT_EQ(dialog.requests[0].filter, c.filter) << c.path;
    }
}

TEST(RunFileDialog, CancelAndMissingDialogGiveFalse) {
    {
        FakeDialog dialog;
        dialog.confirm = FALSE;
        CString path("C:\\Data\\score.dat");
        EXPECT_FALSE(RunFileDialogString(nullptr, "t", &path, "dat", "All Files (*.*)|*.*||", 0, FALSE));
        EXPECT_EQ(path, "score.dat");  // what the caller's copy holds by then
    }
    CString path("C:\\x.dat");
    // The FakeDialog went out of scope with the block above, so this call meets no dialog
    // function.
    EXPECT_FALSE(BrowseForFile(nullptr, "t", &path, FALSE));
}

TEST(RunFileDialog, MultipleSelectionGivesEveryPathInOrder) {
    FakeDialog dialog;
    dialog.answer = {"C:\\d\\a.dat", "C:\\d\\b.dat", "C:\\d\\c.dat"};
    CStringArray results;
    // An entry already present shows that results are appended: 1 + 3 = 4 below.
    results.Add("kept");
    CString path("C:\\d\\a.dat");
    ASSERT_TRUE(RunFileDialog(nullptr, nullptr, &path, &results, nullptr, "All Files (*.*)|*.*||",
                              OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, TRUE));
    EXPECT_TRUE(path.IsEmpty());
    ASSERT_EQ(results.GetSize(), 4);
    EXPECT_EQ(results[0], "kept");
    EXPECT_EQ(results[3], "C:\\d\\c.dat");
    EXPECT_EQ(dialog.requests[0].flags, kForced | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
    EXPECT_EQ(dialog.requests[0].defaultExtension, "");

    path = "C:\\d\\a.dat";
    ASSERT_TRUE(RunFileDialogString(nullptr, nullptr, &path, nullptr, "", OFN_ALLOWMULTISELECT, TRUE));
    EXPECT_EQ(path, "C:\\d\\a.dat;;C:\\d\\b.dat;;C:\\d\\c.dat");

    // Without multiple selection only the one path counts.
    path = "";
    // The fake still answers with all three paths, so this proves that the front one is picked.
    ASSERT_TRUE(RunFileDialogString(nullptr, nullptr, &path, nullptr, "", 0, TRUE));
    EXPECT_EQ(path, "C:\\d\\a.dat");
}

class FileBrowseTest : public TestFolder {};

TEST_F(FileBrowseTest, PlaceholdersAreExpandedBeforeTheDialog) {
    // %TEMP% follows TMPDIR here, so the expanded folder must equal the fixture's own dir_.
    ScopedEnv tmp("TMPDIR", native_.c_str());
    FakeDialog dialog;
    dialog.answer = {Win("x.dat")};
    CString path("%TEMP%\\score.dat");
    ASSERT_TRUE(BrowseForFile(nullptr, "t", &path, FALSE));
    EXPECT_EQ(dialog.requests[0].initialFolder, dir_);
    EXPECT_EQ(dialog.requests[0].fileName, "score.dat");
}
