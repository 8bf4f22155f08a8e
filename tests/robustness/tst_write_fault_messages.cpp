// What the windows show when a save fails: the system's reason in the standard
// error box, and every file as it was.
#include "common/ImageButton.h"
#include "context/AppContext.h"
#include "context/Settings.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "image/BankImage.h"
#include "params/ParGenDocument.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/FileSizeLimit.h"
#include "support/TestApp.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QString project = QStringLiteral("PROJECTS/Plant A/");

QString gsdmlFile() { return project + *GsdmlFileName::build(QString(), QDate::currentDate()); }

// An application folder with every file of the configuration Plant A written
// once already, and the main window on it.
struct Fixture
{
    Fixture()
    {
        Settings settings;
        settings.projectName = QStringLiteral("Plant A");
        dir.write(QStringLiteral("Talvero.xml"), SettingsFile::toXml(settings));
        ParGenValues values;
        values.ip4 = QStringLiteral("77");
        dir.write(project + QStringLiteral("ParGen.xml"), ParGenDocument::toXml(values));
        dir.write(project + QStringLiteral("bin/bank.bin"), Serialize_Image(Bank_Parameters()));
        dir.write(gsdmlFile(), GsdmlWriter::render({1, 2, QStringLiteral("old")}));
        window = std::make_unique<TFTalveroneFirmWare>(context,
                                                       TFTalveroneFirmWare::Services{prompter, [] { return false; }});
        window->show();
    }

    void click(const char *button) { TestUi::click(window->findChild<ImageButton *>(QLatin1String(button))); }

    // Every file and folder of the application folder with its content.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> entries;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            entries.insert(path,
                           it.fileInfo().isDir() ? QByteArray("<folder>")
                                                 : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()));
        }
        return entries;
    }

    TestAppDir dir;
    AppContext context{dir.path()};
    FakePrompter prompter;
    std::unique_ptr<TFTalveroneFirmWare> window;
};

void clickOnNextModal(const char *button, const std::function<void(QDialog *)> &before = {})
{
    TestUi::onNextModal([button, before](QDialog *dialog) {
        if (before)
            before(dialog);
        TestUi::click(dialog->findChild<ImageButton *>(QLatin1String(button)));
    });
}

using Save = std::function<void(Fixture &)>;

} // namespace

Q_DECLARE_METATYPE(Save)

class tst_WriteFaultMessages : public TestCase
{
    Q_OBJECT

private slots:
    void failedSaveShowsTheSystemsReason_data();
    void failedSaveShowsTheSystemsReason();
    void blockedNewConfigurationIsRefused();
};

void tst_WriteFaultMessages::failedSaveShowsTheSystemsReason_data()
{
    QTest::addColumn<Save>("save");
    QTest::addColumn<QString>("file");
    QTest::newRow("settings, closing the main window")
        << Save([](Fixture &f) { f.window->close(); }) << QStringLiteral("Talvero.xml");
    QTest::newRow("parameter document, Set Communication") << Save([](Fixture &f) {
        clickOnNextModal("Btn_OK");
        f.click("Btn_Prm_Gen");
    }) << project + QStringLiteral("ParGen.xml");
    QTest::newRow("configuration image, Update Device")
        << Save([](Fixture &f) { f.click("Btn_CreateBin"); }) << project + QStringLiteral("bin/bank.bin");
    QTest::newRow("GSDML file, PROFINET XML") << Save([](Fixture &f) {
        f.prompter.savePaths = {f.dir.filePath(project + QStringLiteral("any.xml"))};
        f.prompter.questionAnswers = {true};
        clickOnNextModal("Btn_OK");
        f.click("Btn_PROFINET_XML");
    }) << gsdmlFile();
}

void tst_WriteFaultMessages::failedSaveShowsTheSystemsReason()
{
#ifndef Q_OS_UNIX
    QSKIP("the full disk is a file-size limit, which only POSIX systems set");
#else
    QFETCH(Save, save);
    QFETCH(QString, file);
    Fixture f;
    const QMap<QString, QByteArray> before = f.files();
    {
        // Every file the application writes is longer, the writer's lock file is
        // not; the system refuses the rest.
        FileSizeLimit limit(256);
        QVERIFY(limit.isActive());
        save(f);
    }
    QVERIFY(!f.prompter.boxes.isEmpty());
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::StandardError);
    const QString shown = f.prompter.lastText();
    QVERIFY2(shown.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(shown));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(f.dir.filePath(file))), qPrintable(shown));
    QCOMPARE(f.prompter.unexpected, 0);
    QCOMPARE(f.files(), before);
#endif
}

void tst_WriteFaultMessages::blockedNewConfigurationIsRefused()
{
    Fixture f;
    f.dir.write(QStringLiteral("PROJECTS/Plant B"), "a file in the way");
    const QMap<QString, QByteArray> before = f.files();
    clickOnNextModal("Btn_OK", [](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))->setText(QStringLiteral("Plant B"));
    });
    f.click("Btn_New");
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
    QCOMPARE(f.prompter.lastText(), f.context.text(43));
    QCOMPARE(f.context.configurationName(), QStringLiteral("Plant A"));
    QCOMPARE(f.files(), before);
}

QTEST_MAIN(tst_WriteFaultMessages)
#include "tst_write_fault_messages.moc"
