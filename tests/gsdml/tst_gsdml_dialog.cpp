#include "common/ImageButton.h"
#include "context/AppContext.h"
#include "gsdml/GsdmlFileName.h"
#include "gsdml/GsdmlWriter.h"
#include "gsdml/UProfinetFileName.h"
#include "shell/UTalveroneFirmWare.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString nameMarch5 = QStringLiteral("GSDML-V2.31-Norvane-GX40215-20240305.xml");

QByteArray referenceDocument()
{
    QFile file(QStringLiteral(GSDML_TEST_DATA "/gsdml-defaults.xml"));
    if (!file.open(QIODevice::ReadOnly))
        TestUi::fail(QStringLiteral("reference document missing"));
    return file.readAll();
}

bool isWellFormed(const QByteArray &bytes)
{
    QDomDocument document;
    return document.setContent(bytes);
}

// A fresh application folder with the configuration "Plant A" active.
struct Fixture
{
    TestAppDir dir;
    AppContext context{dir.path()};
    FakePrompter prompter;

    Fixture()
    {
        context.strings().Load_Default_Strings();
        dir.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
        context.activateConfiguration(QStringLiteral("Plant A"));
    }
    QString projectFile(const QString &name) const { return context.projectDir() + u'/' + name; }
};

template <typename T> T *child(QWidget *parent, const char *name)
{
    return TestUi::control<T>(parent, QLatin1String(name));
}

} // namespace

class tst_GsdmlDialog : public TestCase
{
    Q_OBJECT

private slots:
    void layoutAndTexts();
    void textsFollowTheLanguage();
    void okBuildsTheName();
    void userPartWithSeparatorIsRefused();
    void cancelCloses();

    void saveDialogRequestAndCancel();
    void onlyTheChosenFolderCounts();
    void overwrite_data();
    void overwrite();
    void failedWriteKeepsTheOldFile();
    void valuesComeFromTheActiveConfiguration();

    void stepThreeFromTheMainWindow();
};

void tst_GsdmlDialog::layoutAndTexts()
{
    Fixture f;
    TFProfinetFileName dialog(f.context, f.prompter, nullptr, QDate(2024, 3, 5));
    dialog.show();

    QCOMPARE(dialog.size(), QSize(540, 205));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("PROFINET XML File Name"));
    QCOMPARE(child<QLabel>(&dialog, "L_SW_Code")->text(), QStringLiteral("CX40215"));
    QCOMPARE(child<QLabel>(&dialog, "L_SW_Desc")->text(), QStringLiteral("Create the PROFINET XML GSD File"));
    QCOMPARE(child<QLabel>(&dialog, "L_Select_Name")->text(), QStringLiteral("Select the PROFINET XML File Name"));
    QCOMPARE(child<QLabel>(&dialog, "L_FixPart_1")->text(), QStringLiteral("Fixed Part"));
    QCOMPARE(child<QLabel>(&dialog, "L_UsedPart")->text(), QStringLiteral("User Part"));
    QCOMPARE(child<QLabel>(&dialog, "L_FixPart_2")->text(), QStringLiteral("Fixed Part"));
    QCOMPARE(child<ImageButton>(&dialog, "Btn_OK")->text(), QStringLiteral("OK"));
    QCOMPARE(child<ImageButton>(&dialog, "Btn_Cancel")->text(), QStringLiteral("Cancel"));

    auto *fix1 = child<QLabel>(&dialog, "L_XML_Fix1");
    auto *fix2 = child<QLabel>(&dialog, "L_XML_Fix2");
    auto *edit = child<QLineEdit>(&dialog, "E_XML_User");
    QCOMPARE(fix1->text(), QStringLiteral("GSDML-V2.31-Norvane-GX40215"));
    QCOMPARE(fix2->text(), QStringLiteral("-20240305.xml"));
    QVERIFY(edit->text().isEmpty());

    QCOMPARE(edit->x(), 179);
    QCOMPARE(child<QLabel>(&dialog, "L_UsedPart")->x(), 179);
    QCOMPARE(fix2->x(), 447);
    QCOMPARE(child<QLabel>(&dialog, "L_FixPart_2")->x(), 447);
    // Each part readable in full, side by side.
    QVERIFY(fix1->x() >= 0 && fix1->geometry().right() < edit->x());
    QVERIFY(edit->geometry().right() < fix2->x());
    QVERIFY(fix2->geometry().right() < dialog.width());
}

void tst_GsdmlDialog::textsFollowTheLanguage()
{
    Fixture f;
    TFProfinetFileName dialog(f.context, f.prompter, nullptr, QDate(2024, 3, 5));
    f.context.strings().applyLanguageText(QStringLiteral("STR188 =Nome file\nSTR190 =Scegli\nSTR192 =Parte utente\n"
                                                         "STR195 =Annulla\n"));
    dialog.Set_Lang();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nome file"));
    QCOMPARE(child<QLabel>(&dialog, "L_Select_Name")->text(), QStringLiteral("Scegli"));
    QCOMPARE(child<QLabel>(&dialog, "L_UsedPart")->text(), QStringLiteral("Parte utente"));
    QCOMPARE(child<ImageButton>(&dialog, "Btn_Cancel")->text(), QStringLiteral("Annulla"));
}

void tst_GsdmlDialog::okBuildsTheName()
{
    Fixture f;
    TFProfinetFileName dialog(f.context, f.prompter, nullptr, QDate(2024, 3, 5));
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(&dialog, "E_XML_User"), QStringLiteral(" line2"));
    TestUi::click(child<ImageButton>(&dialog, "Btn_OK"));

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Name_File_XML(), QStringLiteral("GSDML-V2.31-Norvane-GX40215_ line2-20240305.xml"));
    QVERIFY(f.prompter.boxes.isEmpty());

    // Shown again, the dialog keeps the user part, and Enter accepts as OK does.
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, "E_XML_User");
    QCOMPARE(edit->text(), QStringLiteral(" line2"));
    edit->setText(QStringLiteral("_x"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Name_File_XML(), QStringLiteral("GSDML-V2.31-Norvane-GX40215_x-20240305.xml"));
}

void tst_GsdmlDialog::userPartWithSeparatorIsRefused()
{
    Fixture f;
    TFProfinetFileName dialog(f.context, f.prompter, nullptr, QDate(2024, 3, 5));
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(&dialog, "E_XML_User"), QStringLiteral("..\\x"));
    TestUi::click(child<ImageButton>(&dialog, "Btn_OK"));

    QVERIFY(dialog.isVisible());
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Error);
    QVERIFY(dialog.Name_File_XML().isEmpty());
}

void tst_GsdmlDialog::cancelCloses()
{
    Fixture f;
    TFProfinetFileName dialog(f.context, f.prompter, nullptr, QDate(2024, 3, 5));
    dialog.show();
    TestUi::click(child<ImageButton>(&dialog, "Btn_Cancel"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(f.prompter.boxes.isEmpty());
}

void tst_GsdmlDialog::saveDialogRequestAndCancel()
{
    Fixture f;
    f.prompter.savePaths = {QString()};
    Select_GSDML_Path(nullptr, f.context, f.prompter, nameMarch5);

    QCOMPARE(f.prompter.saveRequests.size(), 1);
    const SaveFileRequest &request = f.prompter.saveRequests.constFirst();
    QCOMPARE(request.directory, QDir::toNativeSeparators(f.context.projectDir()));
    QCOMPARE(request.filter, QStringLiteral("PROFINET XML (*.xml)"));
    QCOMPARE(request.fileName, nameMarch5);
    QCOMPARE(f.prompter.boxes.size(), 1); // the save dialog only
    QCOMPARE(QDir(f.context.projectDir()).entryList(QDir::Files), QStringList());
}

void tst_GsdmlDialog::onlyTheChosenFolderCounts()
{
    Fixture f;
    f.dir.mkpath(QStringLiteral("elsewhere"));
    f.prompter.savePaths = {f.dir.filePath(QStringLiteral("elsewhere/typed by the user.txt"))};
    Select_GSDML_Path(nullptr, f.context, f.prompter, nameMarch5);

    QCOMPARE(QDir(f.dir.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files), QStringList{nameMarch5});
    const QByteArray written = f.dir.read(QStringLiteral("elsewhere/") + nameMarch5);
    QCOMPARE(written, referenceDocument());
    QVERIFY(isWellFormed(written));
    QCOMPARE(f.prompter.boxes.size(), 1);
    QCOMPARE(f.prompter.unexpected, 0);
}

void tst_GsdmlDialog::overwrite_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("No keeps the file") << false;
    QTest::newRow("Yes replaces it") << true;
}

void tst_GsdmlDialog::overwrite()
{
    QFETCH(bool, answer);
    Fixture f;
    const QString target = f.projectFile(nameMarch5);
    f.dir.write(QStringLiteral("PROJECTS/Plant A/") + nameMarch5, "old");
    f.prompter.savePaths = {target};
    f.prompter.questionAnswers = {answer};
    Select_GSDML_Path(nullptr, f.context, f.prompter, nameMarch5);

    QCOMPARE(f.prompter.boxes.size(), 2);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::Question);
    QCOMPARE(f.prompter.lastText(), QStringLiteral("File already exists! Do you want to overwrite the file?"));
    QCOMPARE(f.prompter.unexpected, 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), answer ? referenceDocument() : QByteArray("old"));
}

void tst_GsdmlDialog::failedWriteKeepsTheOldFile()
{
    // A name just short enough to exist; the temporary file written beside it
    // before the rename needs a few more characters than the file system allows.
    Fixture f;
    const QString name = *GsdmlFileName::build(QString(209, u'x'), QDate(2024, 3, 5));
    QCOMPARE(name.size(), 250);
    const QString target = f.projectFile(name);
    f.dir.write(QStringLiteral("PROJECTS/Plant A/") + name, "old");
    f.prompter.savePaths = {target};
    f.prompter.questionAnswers = {true};
    Select_GSDML_Path(nullptr, f.context, f.prompter, name);

    QCOMPARE(f.prompter.boxes.size(), 3);
    QCOMPARE(f.prompter.lastKind(), FakePrompter::Kind::StandardError);
    QVERIFY2(f.prompter.lastText().contains(QDir::toNativeSeparators(target)), qPrintable(f.prompter.lastText()));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old"));
    QCOMPARE(QDir(f.context.projectDir()).entryList(QDir::Files), QStringList{name});
}

void tst_GsdmlDialog::valuesComeFromTheActiveConfiguration()
{
    Fixture f;
    f.dir.write(QStringLiteral("PROJECTS/Plant A/ParGen.xml"),
                "<Par_Gen><MODBUS_SLAVE_NB_IN>10</MODBUS_SLAVE_NB_IN><MODBUS_SLAVE_NB_OUT>20</MODBUS_SLAVE_NB_OUT>"
                "<PROFINET_NAME_STA>gw&lt;1&gt;</PROFINET_NAME_STA></Par_Gen>");
    f.prompter.savePaths = {f.projectFile(nameMarch5)};
    Select_GSDML_Path(nullptr, f.context, f.prompter, nameMarch5);

    const QByteArray written = f.dir.read(QStringLiteral("PROJECTS/Plant A/") + nameMarch5);
    QCOMPARE(written, GsdmlWriter::render({20, 10, QStringLiteral("gw<1>")}));
    QVERIFY(written.contains(R"(DNS_CompatibleName="gw&lt;1&gt;")"));
    QVERIFY(isWellFormed(written));
}

void tst_GsdmlDialog::stepThreeFromTheMainWindow()
{
    TestAppDir dir;
    dir.mkpath(QStringLiteral("PROJECTS/Plant A/bin"));
    AppContext context(dir.path());
    FakePrompter prompter;
    TFTalveroneFirmWare window(context, {prompter, [] { return false; }});
    context.activateConfiguration(QStringLiteral("Plant A"));
    window.show();

    prompter.savePaths = {dir.filePath(QStringLiteral("PROJECTS/Plant A/whatever.xml"))};
    TestUi::onNextModal([](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("FProfinetFileName"));
        child<QLineEdit>(dialog, "E_XML_User")->setText(QStringLiteral("line2"));
        TestUi::click(child<ImageButton>(dialog, "Btn_OK"));
    });
    TestUi::click(child<ImageButton>(&window, "Btn_PROFINET_XML"));

    const QStringList written =
        QDir(dir.filePath(QStringLiteral("PROJECTS/Plant A")))
            .entryList({QStringLiteral("GSDML-V2.31-Norvane-GX40215_line2-*.xml")}, QDir::Files);
    QCOMPARE(written.size(), 1);
    QVERIFY(written.constFirst().contains(QRegularExpression(QStringLiteral("-[0-9]{8}\\.xml$"))));
    QCOMPARE(dir.read(QStringLiteral("PROJECTS/Plant A/") + written.constFirst()), referenceDocument());
    QCOMPARE(prompter.unexpected, 0);
}

QTEST_MAIN(tst_GsdmlDialog)
#include "tst_gsdml_dialog.moc"
