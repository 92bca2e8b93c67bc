// The directory trees and file views over real folders: folders whose names
// are not valid text, a start folder that cannot be listed, and file views
// that follow what happens in their folder outside the program.
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ui/form/form_state.h"
#include "ui/form/form_texts.h"
#include "ui/form/map_listing.h"

#include "ui/qt/file_name_bytes.h"
#include "tests/support/sample_maps.h"
#include "tests/support/test_files.h"
#include "tests/support/unreadable_folder.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

// Each slot below builds a WindowFixture over real folders and checks the directory trees and file
// views against what is on disk. That includes changes made to the folders while the window is
// open.
class FolderViewsTest : public QObject {
    Q_OBJECT

private slots:
    void startFolderNamedByBytesThatAreNotText();
    void subfolderNamedByBytesThatAreNotText();
    void startFolderThatCannotBeListed();
    void fileViewsFollowTheirFolder();
    void followingKeepsTheSelection();
    void treesFollowFoldersMadeAndRemovedOutside();
    void aFolderThatGoesAwayIsShownAsGone();
    void aRunIntoADestinationThatIsGoneNamesIt();
};

namespace {

namespace fs = std::filesystem;

// The text a byte name takes on screen. The tests compare tree rows against it, while paths are
// compared as raw bytes.
QString shown(const std::string& bytes) { return qx::qt::shownText(bytes); }

// QTreeWidgetItemIterator walks every item in pre-order, collapsed or not. The result is the
// column-0 text of each row in tree order, so a slice after "src" holds the rows under it.
QStringList rowsOf(QTreeWidget* tree) {
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows << (*it)->text(0);
    return rows;
}

// Returns the first row whose text matches exactly, or nullptr when no row matches. Tests use it
// both to find a row and to prove a row is gone.
QTreeWidgetItem* rowNamed(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// Opens a tree's row as Enter on it does.
void openRow(qx::qt::DirectoryListBox* tree, QTreeWidgetItem* row) {
    // The tree must have focus and a current item for the Return key press to open the right row.
    tree->setFocus();
    tree->setCurrentItem(row);
    QTest::keyClick(tree, Qt::Key_Return);
}

}  // namespace

// Starts the window in a source subfolder whose name is not valid text. Both trees show its shown
// form but keep its real bytes, and both file views list it. A run can write into it, and Add can
// take a map from it by its real path.
void FolderViewsTest::startFolderNamedByBytesThatAreNotText() {
    const std::string odd = nameThatIsNotText();
    WindowFixture window([&](WindowFixture& w) {
        w.folder.directory().write("src/" + odd + "/lead space.map", ladderExample());
        w.writeSource("plain.map", qtBytes(ladderExample()));
        w.startFolder = "src/" + odd;
    });
    // The raw bytes path of the start folder. The trees' paths, converted back to bytes, must
    // equal it.
    const std::string start = window.folder.directory() / ("src/" + odd);
    for (const char* name : {"DirectoryListBox1", "DirectoryListBox2"}) {
        auto* tree = window.control<qx::qt::DirectoryListBox>(name);
        // The tree keeps the folder's real bytes, not its displayed text.
        QCOMPARE(qx::form::bytesOf(tree->directoryPath()), start);
        QCOMPARE(tree->currentItem()->text(0), shown(odd));
    }
    for (const char* name : {"FileListBox1", "FileListBox2"})
        QCOMPARE(window.control<qx::qt::FileListBox>(name)->fileNames(), QStringList{"lead space.map"});
    QCOMPARE(DestDir, start + "/");
    // Followed by its real name too.
    window.folder.directory().write("src/" + odd + "/outside.map", ladderExample());
    QTRY_COMPARE(window.control<qx::qt::FileListBox>("FileListBox1")->fileNames(),
                 (QStringList{"lead space.map", "outside.map"}));
    removeTree(start + "/outside.map");

    // Into it: the destination the tree shows.
    window.enqueue({window.source("plain.map")});
    QVERIFY(window.convertAndWait());
    QVERIFY(window.errorBoxes.isEmpty());
    QCOMPARE(qtBytes(window.folder.directory().read("src/" + odd + "/plain.map")),
             qtBytes(ladderExampleConverted()));
    // The converted map must not appear at the file-system root.
    QVERIFY(!fs::exists("/plain.map"));
    QTRY_COMPARE(window.control<qx::qt::FileListBox>("FileListBox2")->fileNames(),
                 (QStringList{"lead space.map", "plain.map"}));

    // From it: "Add" queues the map by its real path.
    window.control<QPushButton>("Button6")->click();
    auto* files = window.control<qx::qt::FileListBox>("FileListBox1");
    files->setCurrentRow(0);
    window.control<QPushButton>("Button1")->click();
    window.chooseDestination(window.destDir());
    QVERIFY(window.convertAndWait());
    QVERIFY(window.errorBoxes.isEmpty());
    QCOMPARE(qtBytes(window.folder.directory().read("out/lead space.map")),
             qtBytes(ladderExampleConverted()));
    QVERIFY(!fs::exists("/lead space.map"));
}

void FolderViewsTest::subfolderNamedByBytesThatAreNotText() {
    const std::string odd = nameThatIsNotText();
    WindowFixture window([&](WindowFixture& w) {
        w.folder.directory().write("src/" + odd + "/inside.map", ladderExample());
        w.folder.makeDirectory("src/plain");
    });
    for (auto [treeName, filesName] :
         {std::pair{"DirectoryListBox1", "FileListBox1"}, std::pair{"DirectoryListBox2", "FileListBox2"}}) {
        auto* tree = window.control<qx::qt::DirectoryListBox>(treeName);
        const QStringList rows = rowsOf(tree);
        // Under "src", the folder with the odd name comes first, shown in its display form,
        // followed by "plain".
        QCOMPARE(rows.mid(rows.indexOf("src") + 1), (QStringList{shown(odd), "plain"}));
        // Opening a row with Return makes the tree and its file view move into that folder.
        openRow(tree, rowNamed(tree, shown(odd)));
        QCOMPARE(qx::form::bytesOf(tree->directoryPath()), window.folder.directory() / ("src/" + odd));
        QCOMPARE(window.control<qx::qt::FileListBox>(filesName)->fileNames(), QStringList{"inside.map"});
    }
    // DestDir is the raw bytes of the last folder opened in the destination tree, with a trailing
    // slash.
    QCOMPARE(DestDir, window.folder.directory() / ("src/" + odd) + "/");
}

void FolderViewsTest::startFolderThatCannotBeListed() {
    // The folder gets its rights back before the fixture removes it.
    std::optional<WindowFixture> fixture;
    // locked is declared after fixture, so it is destroyed first. That restores the folder's
    // rights before the fixture's destructor removes the folder.
    std::unique_ptr<UnreadableFolder> locked;
    fixture.emplace([&](WindowFixture& w) {
        w.writeSource("hidden.map", qtBytes(ladderExample()));
        w.folder.makeDirectory("src/sub");
        // src is made unreadable only after its contents exist, so the window opens on a folder it
        // cannot list.
        locked = std::make_unique<UnreadableFolder>(w.folder.directory() / "src");
    });
    WindowFixture& window = *fixture;
    // The row shown in place of the folder's contents. It is built from the standard message for
    // permission_denied.
    const QString reason =
        shown(qx::form::folderNotListed(std::make_error_code(std::errc::permission_denied).message()));
    for (auto [treeName, filesName] :
         {std::pair{"DirectoryListBox1", "FileListBox1"}, std::pair{"DirectoryListBox2", "FileListBox2"}}) {
        auto* tree = window.control<qx::qt::DirectoryListBox>(treeName);
        QCOMPARE(tree->directory(), window.sourceDir());
        const QStringList rows = rowsOf(tree);
        // Under "src" the tree shows only the reason row, and the file view shows nothing.
        QCOMPARE(rows.mid(rows.indexOf("src") + 1), QStringList{reason});
        QCOMPARE(window.control<qx::qt::FileListBox>(filesName)->count(), 0);
    }
    // The destination is still the folder the tree shows.
    QCOMPARE(qx::qt::fromBytes(DestDir), window.sourceDir() + "/");
}

// The file views must follow changes made outside the program. Files made or removed in the source
// folder, and a map added to the destination, must show up. A destination the view no longer shows
// must stop being followed.
void FolderViewsTest::fileViewsFollowTheirFolder() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("b.map", qtBytes(ladderExample()));
        w.writeSource("gone.map", qtBytes(ladderExample()));
    });
    auto* source = window.control<qx::qt::FileListBox>("FileListBox1");
    auto* destination = window.control<qx::qt::FileListBox>("FileListBox2");
    window.chooseDestination(window.destDir());
    QCOMPARE(destination->count(), 0);

    // Made and removed outside the program.
    window.writeSource("a.map", qtBytes(ladderExample()));
    removeTree(window.folder.directory() / "src/gone.map");
    window.folder.write("out/new.MAP", qtBytes(ladderExample()));
    window.folder.write("out/notes.txt", "not a map");
    QTRY_COMPARE(source->fileNames(), (QStringList{"a.map", "b.map"}));
    // new.MAP is listed even though its extension is in capitals, while notes.txt is left out.
    QTRY_COMPARE(destination->fileNames(), QStringList{"new.MAP"});

    // Another folder: the old one is no longer followed.
    window.chooseDestination(window.sourceDir());
    window.folder.write("out/later.map", qtBytes(ladderExample()));
    QSignalSpy followed(destination, &qx::qt::FileListBox::followed);
    // wait() returns false when no followed signal arrives within 500 ms. That shows out/ is no
    // longer watched once the destination has moved.
    QVERIFY(!followed.wait(500));
    QCOMPARE(destination->fileNames(), (QStringList{"a.map", "b.map"}));
}

void FolderViewsTest::followingKeepsTheSelection() {
    WindowFixture window([](WindowFixture& w) {
        for (const char* name : {"b.map", "d.map", "e.map"})
            w.folder.write(QStringLiteral("out/") + name, qtBytes(ladderExample()));
        w.writeSource("s.map", qtBytes(ladderExample()));
    });
    window.chooseDestination(window.destDir());
    auto* destination = window.control<qx::qt::FileListBox>("FileListBox2");
    // Two rows are selected in the destination view so the test can check that selection survives
    // a refresh.
    destination->item(1)->setSelected(true);  // d.map
    destination->item(2)->setSelected(true);  // e.map
    auto* source = window.control<qx::qt::FileListBox>("FileListBox1");
    source->setCurrentRow(0);

    window.folder.write("out/a.map", qtBytes(ladderExample()));
    removeTree(window.folder.directory() / "out/e.map");
    window.writeSource("r.map", qtBytes(ladderExample()));
    QTRY_COMPARE(destination->fileNames(), (QStringList{"a.map", "b.map", "d.map"}));
    QTRY_COMPARE(source->fileNames(), (QStringList{"r.map", "s.map"}));
    // e.map was removed, so only d.map stays selected. Adding a.map in front did not shift the
    // selection to a different row.
    QCOMPARE(destination->selectedFileNames(), QStringList{"d.map"});
    // s.map stays selected although r.map now sorts ahead of it.
    QCOMPARE(source->selectedFileNames(), QStringList{"s.map"});

    // A run placing maps there keeps it too.
    window.enqueue({window.source("s.map")});
    QVERIFY(window.convertAndWait());
    QCOMPARE(destination->fileNames(), (QStringList{"a.map", "b.map", "d.map", "s.map"}));
    QCOMPARE(destination->selectedFileNames(), QStringList{"d.map"});
}

void FolderViewsTest::treesFollowFoldersMadeAndRemovedOutside() {
    WindowFixture window([](WindowFixture& w) { w.folder.write("src/old/x.txt", "x"); });
    auto* tree = window.control<qx::qt::DirectoryListBox>("DirectoryListBox1");
    QVERIFY(rowNamed(tree, "old"));
    QVERIFY(QDir(window.sourceDir()).mkdir("new"));
    removeTree(window.folder.directory() / "src/old");
    QTRY_VERIFY(rowNamed(tree, "new"));
    QTRY_VERIFY(!rowNamed(tree, "old"));
    // When rows under it change, the current row stays on "src".
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("src"));
}

// When a folder a view shows is removed, the tree moves up to the nearest folder that still
// exists, and the destination moves with it. The file view lists that folder plus a row naming the
// folder that went, and that row can be neither selected nor added.
void FolderViewsTest::aFolderThatGoesAwayIsShownAsGone() {
    WindowFixture window([](WindowFixture& w) {
        w.folder.write("out/deep/inner.map", qtBytes(ladderExample()));
        w.folder.write("out/kept.map", qtBytes(ladderExample()));
        w.writeSource("s.map", qtBytes(ladderExample()));
    });
    const QString deep = window.destDir() + "/deep";
    window.chooseDestination(deep);
    auto* tree = window.control<qx::qt::DirectoryListBox>("DirectoryListBox2");
    auto* files = window.control<qx::qt::FileListBox>("FileListBox2");
    QCOMPARE(files->fileNames(), QStringList{"inner.map"});

    removeTree(window.folder.directory() / "out/deep");
    // The tree on the nearest folder still there, the destination with it;
    // the file view lists that and says what went, in a row that is no file.
    const QString goneRow = QString::fromStdString(qx::form::folderGone("deep"));
    QTRY_COMPARE(QDir(tree->directory()), QDir(window.destDir()));
    // Two rows: one saying deep is gone, and kept.map. fileNames leaves out the gone row.
    QTRY_COMPARE(files->count(), 2);
    QCOMPARE(files->item(0)->text(), goneRow);
    QVERIFY(!(files->item(0)->flags() & Qt::ItemIsSelectable));
    QCOMPARE(files->fileNames(), QStringList{"kept.map"});
    QCOMPARE(QString::fromStdString(DestDir), window.destDir() + "/");
    QVERIFY(!rowNamed(tree, "deep"));

    // The source side too, and "Add All" takes no row for a file.
    const QString sub = window.sourceDir() + "/sub";
    QVERIFY(QDir().mkpath(sub));
    window.control<qx::qt::DirectoryListBox>("DirectoryListBox1")->setDirectory(sub);
    removeTree(window.folder.directory() / "src/sub");
    auto* source = window.control<qx::qt::FileListBox>("FileListBox1");
    QTRY_COMPARE(source->count(), 2);
    QCOMPARE(source->item(0)->text(), QString::fromStdString(qx::form::folderGone("sub")));
    window.control<QPushButton>("Button3")->click();
    // Add All queues only s.map and skips the gone row.
    QCOMPARE(window.queue(), QStringList{window.source("s.map")});
}

// The destination is removed just before Convert, with no turn of the event loop in between for
// the views to notice. Convert must refuse to start, name the missing folder in one error box, and
// not make the folder again.
void FolderViewsTest::aRunIntoADestinationThatIsGoneNamesIt() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("s.map", qtBytes(ladderExample()));
        w.folder.write("out/x.txt", "x");
    });
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("s.map")});
    // Gone the moment before "Convert", before the views can see it.
    removeTree(window.folder.directory() / "out");
    // The slot is called directly, so it runs before any folder change notice can be handled.
    window.form->Button2Click();
    QVERIFY(!window.form->runGoing());
    const std::string folder = qx::qt::toBytes(window.destDir());
    // The box text is built from the folder's raw bytes.
    QCOMPARE(window.errorBoxes, QStringList{QString::fromStdString(qx::form::destinationGone(folder))});
    QVERIFY(!QFileInfo::exists(window.destDir()));  // not made anew, empty
    QVERIFY(!window.errorBoxes.first().contains("tymcz"));
}

QTEST_MAIN(FolderViewsTest)
#include "folder_views_test.moc"
