// A map that the window's conversion replaces goes to the desktop's Trash
// (the window fixture's own XDG_DATA_HOME, on the maps' file system), with
// its .trashinfo naming the map's own path; where there is no Trash it stays
// beside the new map. The log says which.
#include <QtTest>

#include "tests/support/log_lines.h"
#include "tests/support/sample_maps.h"
#include "tests/ui/qt/window_fixture.h"

using namespace qx::testing;

class ReplacedOriginalWindowTest : public QObject {
    Q_OBJECT

private slots:
    void inPlaceConversionSendsTheOriginalToTheTrash();
    void anOlderConversionIsReplacedOutright();
    void withoutATrashTheOriginalStaysBeside();
};

namespace {

const QString kDoneRule = QString::fromStdString(doneRule());

// `replacedLine`: the line after "File saved to", if any.
QStringList runLog(const QString& savedPath, const QString& replacedLine = {}) {
    QStringList block = qtLines(ladderExampleBlock("level.map", savedPath.toStdString()));
    if (!replacedLine.isEmpty())
        block.insert(block.indexOf("File saved to: " + savedPath) + 1, replacedLine);
    return QStringList{"Starting conversion file(s).", ""} + block + QStringList{"", kDoneRule};
}

QStringList namesIn(const QString& directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

void ReplacedOriginalWindowTest::inPlaceConversionSendsTheOriginalToTheTrash() {
    WindowFixture window([](WindowFixture& w) { w.writeSource("level.map", qtBytes(ladderExample())); });
    const QString trash = window.trashDir();
    // The window's first state: the destination is the maps' own folder.
    window.chooseDestination(window.sourceDir());
    window.enqueue({window.source("level.map")});
    QVERIFY(window.convertAndWait());

    QCOMPARE(window.logLines(),
             runLog(window.source("level.map"),
                    "The file it replaced is in the Trash: restore it from there to undo."));
    QVERIFY(window.errorBoxes.isEmpty());
    QCOMPARE(namesIn(window.sourceDir()), QStringList{"level.map"});
    QCOMPARE(window.folder.read("src/level.map"), qtBytes(ladderExampleConverted()));
    QCOMPARE(namesIn(trash + "/files"), QStringList{"level.map"});
    QCOMPARE(readFile(trash + "/files/level.map"), qtBytes(ladderExample()));
    QCOMPARE(namesIn(trash + "/info"), QStringList{"level.map.trashinfo"});
    const QString info = QString::fromUtf8(readFile(trash + "/info/level.map.trashinfo"));
    QVERIFY2(info.startsWith("[Trash Info]\n"), qPrintable(info));
    QVERIFY2(info.contains("\nPath=" + QUrl::toPercentEncoding(window.source("level.map"), "/") + "\n"),
             qPrintable(info));
    QVERIFY2(info.contains("\nDeletionDate="), qPrintable(info));
}

// The same map converted again: nothing is lost, nothing kept.
void ReplacedOriginalWindowTest::anOlderConversionIsReplacedOutright() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("level.map", qtBytes(ladderExample()));
        w.folder.write("out/level.map", qtBytes(ladderExampleConverted()));
    });
    const QString trash = window.trashDir();
    window.chooseDestination(window.destDir());
    window.enqueue({window.source("level.map")});
    QVERIFY(window.convertAndWait());

    QCOMPARE(window.logLines(), runLog(window.destDir() + "/level.map"));
    QCOMPARE(namesIn(window.destDir()), QStringList{"level.map"});
    QVERIFY(namesIn(trash + "/files").isEmpty());
}

void ReplacedOriginalWindowTest::withoutATrashTheOriginalStaysBeside() {
    WindowFixture window([](WindowFixture& w) {
        w.writeSource("level.map", qtBytes(ladderExample()));
        // A file where the data folder should be: no Trash can be made.
        w.folder.write("blocked", "");
    });
    qputenv("XDG_DATA_HOME", QFile::encodeName(window.folder.filePath("blocked/data")));
    window.chooseDestination(window.sourceDir());
    window.enqueue({window.source("level.map")});
    QVERIFY(window.convertAndWait());

    QCOMPARE(window.logLines(), runLog(window.source("level.map"),
                                       "The file it replaced is kept beside it as \"level.map.~1~\": the "
                                       "Trash could not take it (Not a directory)."));
    QVERIFY(window.errorBoxes.isEmpty());
    QCOMPARE(namesIn(window.sourceDir()), (QStringList{"level.map", "level.map.~1~"}));
    QCOMPARE(window.folder.read("src/level.map.~1~"), qtBytes(ladderExample()));
    QCOMPARE(window.folder.read("src/level.map"), qtBytes(ladderExampleConverted()));
}

QTEST_MAIN(ReplacedOriginalWindowTest)
#include "replaced_original_window_test.moc"
