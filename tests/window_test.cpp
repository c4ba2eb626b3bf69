// The main window and the About window, offscreen.

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <list>

#include "generation/CalibrationSheet.h"
#include "generation/RosterBackup.h"
#include "shell/AboutForm.h"
#include "shell/DefaultFolder.h"
#include "shell/FolderPicker.h"
#include "shell/Form1.h"
#include "shell/HelpWindow.h"
#include "shell/MainModule.h"
#include "shell/Messages.h"
#include "shell/PrintDialog.h"
#include "shell/QtLanguage.h"
#include "shell/ResultWindow.h"
#include "startup/ProgramFiles.h"
#include "tests/glue/Glue.h"
#include "tests/support/Pdf.h"
#include "tests/support/PrintQueues.h"
#include "tests/support/Rosters.h"
#include "tests/support/TestEngine.h"
#include "tests/support/Workspace.h"

using namespace testsupport;

namespace {

struct Recorded {
  QString text;
  shell::MessageIcon icon;
};

// Collects the message boxes a test causes instead of showing them.
class MessageRecorder {
 public:
  // The handler keeps a pointer to this recorder, so it must not outlive it; the destructor puts
  // the earlier handler back. That makes recorders safe to nest, as long as they end in the
  // reverse of the order they began.
  MessageRecorder() {
    previous_ = shell::setMessageHandler([this](const QString& text, shell::MessageIcon icon) {
      messages.push_back({text, icon});
    });
  }
  ~MessageRecorder() { shell::setMessageHandler(previous_); }
  std::vector<Recorded> messages;

 private:
  shell::MessageHandler previous_;
};

// Looks through all descendants for the object name and the type together. ASSERT_NE cannot stand
// in a function that returns a value, so a miss is recorded with the name sought and comes back as
// null.
template <typename T>
T* control(QWidget& window, const char* name) {
  auto* found = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

TEST(MainWindow, StartsWithTheProgramsFolderAndTheDefaultSchoolNumber) {
  // No engine is passed, and none is needed to fill the boxes. The defaults hold only while no
  // folder or number has been kept from an earlier window, because a new window takes kept ones up
  // again.
  shell::Form1 form(nullptr);
  const QString folder = QCoreApplication::applicationDirPath();
  EXPECT_EQ(control<QLineEdit>(form, "Text1")->text(), folder);
  EXPECT_EQ(control<QLineEdit>(form, "Text2")->text(), QString());
  EXPECT_EQ(control<QLineEdit>(form, "Text3")->text(), QStringLiteral("1360827"));
  // Index 0 is the template and index 1 the roster; both are the folder, a slash and a fixed file
  // name.
  EXPECT_EQ(form.filePaths()[0], folder + QStringLiteral("/毕业证.dot"));
  EXPECT_EQ(form.filePaths()[1], folder + QStringLiteral("/毕业证数据.xls"));
  EXPECT_EQ(form.folderPaths()[0], QString());
  // The numerals are indexed by the day itself, with no shift by one: entry 21 is the 21st and
  // entry 31 the last day a month can have.
  EXPECT_EQ(form.dayNumerals()[21], QStringLiteral("廿一"));
  EXPECT_EQ(form.dayNumerals()[31], QStringLiteral("卅一"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Vellumkit"));
  EXPECT_FALSE(form.windowIcon().isNull());
}

TEST(MainWindow, ControlsStandWhereTheDesignPutsThem) {
  shell::Form1 form(nullptr);
  EXPECT_EQ(form.size(), QSize(352, 193));
  // Equal minimum and maximum sizes are how a Qt window is held at one size, so comparing the two
  // is enough and the window flags need not tell.
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the window must not be resizable";
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  struct Place {
    const char* name;
    const char* caption;
    QRect pixels;
  };
  // Each rectangle is left, top, width and height in the window's own pixels. Text1 ends at 40 +
  // 265 = 305, which leaves 7 pixels before its button at 312.
  const std::vector<Place> places{
      {"Label1", "模板及名单位置：", {16, 16, 105, 25}},
      {"Text1", "", {40, 40, 265, 25}},
      {"Command1", "…", {312, 40, 25, 25}},
      {"Label2", "保存位置：", {16, 72, 65, 25}},
      {"Text2", "", {40, 96, 265, 25}},
      {"Command2", "…", {312, 96, 25, 25}},
      {"cmdCreate", "确定", {160, 152, 49, 25}},
      {"cmdCancel", "取消", {224, 152, 49, 25}},
      {"Label3", "学校编号：", {16, 128, 65, 25}},
      {"Text3", "1360827", {40, 152, 97, 25}},
      {"cmdAbout", "关于", {288, 152, 49, 25}},
  };
  for (const auto& place : places) {
    // Asked for as a plain QWidget, since the table mixes labels, buttons and text boxes. The
    // three casts below exclude one another, so the caption comes from the one that fits.
    auto* widget = control<QWidget>(form, place.name);
    EXPECT_EQ(widget->geometry(), place.pixels) << place.name;
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(widget)) caption = label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) caption = button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) caption = edit->text();
    // Text1 holds the program's folder, which differs from machine to machine, so its empty
    // caption in the table is not compared. The std::string makes this a comparison of characters;
    // two bare char pointers would compare addresses.
    if (place.name != std::string("Text1")) {
      EXPECT_EQ(caption, QString::fromUtf8(place.caption)) << place.name;
    }
  }
  EXPECT_TRUE(control<QLineEdit>(form, "Text1")->isReadOnly());
  EXPECT_TRUE(control<QLineEdit>(form, "Text2")->isReadOnly());
  EXPECT_FALSE(control<QLineEdit>(form, "Text3")->isReadOnly());
  EXPECT_TRUE(control<QPushButton>(form, "cmdCreate")->isDefault());
  EXPECT_EQ(control<QLabel>(form, "Label1")->font().pointSizeF(), 9);
  EXPECT_EQ(control<QPushButton>(form, "Command1")->font().pointSizeF(), 8.25);
  EXPECT_EQ(control<QPushButton>(form, "cmdCreate")->font().families().front(), QStringLiteral("宋体"));

  // Tab order: Text1, Command1, Text2, Command2, 确定, 取消, Text3, 关于.
  const std::vector<const char*> order{"Text1",     "Command1",  "Text2", "Command2",
                                       "cmdCreate", "cmdCancel", "Text3", "cmdAbout"};
  // The focus chain is a ring that also runs through the labels and the window, which Tab passes
  // over. Skipping whatever has no focus policy leaves the stops a user meets. The loop ends
  // because the ring holds widgets that do take focus.
  auto nextFocusable = [](QWidget* widget) {
    do widget = widget->nextInFocusChain();
    while (widget->focusPolicy() == Qt::NoFocus);
    return widget;
  };
  // Eight names make seven neighbouring pairs; the bound i + 1 keeps order[i + 1] inside the list.
  // The step from the last control round to the first is not compared.
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(nextFocusable(control<QWidget>(form, order[i])), control<QWidget>(form, order[i + 1])) << order[i];
  }
}

TEST(MainWindow, BrowsingWithoutAnEngineIsRefusedWithAMessage) {
  MessageRecorder recorder;
  int pickerCalls = 0;
  // The comma counts the call before giving the answer. Should the picker be asked after all, both
  // the count and a changed Text1 would show it.
  shell::Form1 form(nullptr, [&](const QString&) { return ++pickerCalls, QStringLiteral("/tmp"); });
  control<QPushButton>(form, "Command1")->click();
  EXPECT_EQ(pickerCalls, 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, generation::kNoEngineMessage);
  EXPECT_EQ(control<QLineEdit>(form, "Text1")->text(), QCoreApplication::applicationDirPath());
}

TEST(MainWindow, PickedFoldersUpdateTheBoxesAndCancelledPickersChangeNothing) {
  REQUIRE_ENGINE();
  // One answer is taken for each click, in order, so the list must hold exactly as many as the
  // test clicks: Command1 twice, Command2 twice, Command1 once more. The text "1" is what the
  // picker returns for a cancelled choice.
  QStringList answers{QStringLiteral("1"), QStringLiteral("/srv/班级 #1"), QStringLiteral("1"),
                      QStringLiteral("/srv/out"), QStringLiteral("/")};
  QStringList shown;
  shell::Form1 form(sharedEngine(), [&](const QString& folder) {
    shown << folder;
    return answers.takeFirst();
  });
  const auto before = form.filePaths();
  control<QPushButton>(form, "Command1")->click();  // cancelled
  EXPECT_EQ(form.filePaths(), before);
  // The cancelled answer does land in folderPaths()[0], yet neither the file paths nor the box
  // follow it. Code that reads this entry must expect "1" there as well as a folder.
  EXPECT_EQ(form.folderPaths()[0], QStringLiteral("1"));
  EXPECT_EQ(control<QLineEdit>(form, "Text1")->text(), QCoreApplication::applicationDirPath());

  control<QPushButton>(form, "Command1")->click();
  EXPECT_EQ(control<QLineEdit>(form, "Text1")->text(), QStringLiteral("/srv/班级 #1"));
  EXPECT_EQ(form.filePaths()[0], QStringLiteral("/srv/班级 #1/毕业证.dot"));
  EXPECT_EQ(form.filePaths()[1], QStringLiteral("/srv/班级 #1/毕业证数据.xls"));

  control<QPushButton>(form, "Command2")->click();  // cancelled
  EXPECT_EQ(control<QLineEdit>(form, "Text2")->text(), QString());
  control<QPushButton>(form, "Command2")->click();
  EXPECT_EQ(control<QLineEdit>(form, "Text2")->text(), QStringLiteral("/srv/out"));
  // The two folders are independent: Command2 sets where documents go, while the template and
  // roster stay with Command1's folder.
  EXPECT_EQ(form.filePaths()[0], QStringLiteral("/srv/班级 #1/毕业证.dot")) << "the output folder moved the files";

  control<QPushButton>(form, "Command1")->click();  // the root: the separator doubles
  // The paths are joined with a slash whatever the folder ends in, so "/" and "/毕业证数据.xls" give
  // two slashes at the front.
  EXPECT_EQ(form.filePaths()[1], QStringLiteral("//毕业证数据.xls"));
  EXPECT_FALSE(sharedEngine()->spreadsheet().visible());
  // Each picker opens where its box points.
  const QString program = QCoreApplication::applicationDirPath();
  // The third and fourth entries are empty because Text2 is still empty when Command2 is clicked:
  // the first of those clicks is cancelled, and the second fills the box only after the picker has
  // returned. The fifth is the folder that the second click put into Text1.
  EXPECT_EQ(shown, QStringList({program, program, QString(), QString(), QStringLiteral("/srv/班级 #1")}));
}

TEST(MainWindow, CreateWithMissingFilesSaysSoAndStaysOpen) {
  REQUIRE_ENGINE();
  MessageRecorder recorder;
  QTemporaryDir empty;
  shell::Form1 form(sharedEngine(), [&](const QString&) { return empty.path(); });
  form.show();
  // The picker answers with a folder that holds nothing, so both files are missing at once and the
  // message has to name both.
  control<QPushButton>(form, "Command1")->click();
  // Enter in a text box presses the default button.
  QTest::keyClick(control<QLineEdit>(form, "Text3"), Qt::Key_Return);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text,
            QStringLiteral("在文件夹 %1 中没有找到证书模板 毕业证.dot 和名单 毕业证数据.xls。请把它们放进这个文件夹"
                           "(文件名要一字不差),或选择放有证书模板和名单的文件夹,然后重试!")
                .arg(empty.path()));
  EXPECT_EQ(recorder.messages[0].icon, shell::MessageIcon::Information);
  EXPECT_TRUE(form.isVisible());
}

TEST(MainWindow, CreateWithTheFilesButNoOutputFolderSaysWhatIsMissing) {
  MessageRecorder recorder;
  // This window has no engine either, yet the message expected below is about the output folder.
  // The folder is therefore looked at before the engine when 确定 is pressed.
  shell::Form1 form(nullptr);
  // Stops here if the samples are absent: the window would then complain of missing files, and the
  // test would fail for a reason that has nothing to do with the output folder.
  ASSERT_TRUE(QFileInfo(form.filePaths()[0]).isFile()) << "the build puts the samples next to the program";
  ASSERT_TRUE(QFileInfo(form.filePaths()[1]).isFile());
  form.show();
  control<QPushButton>(form, "cmdCreate")->click();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, generation::kNoOutputFolderMessage);
  EXPECT_TRUE(form.isVisible());
}

// A teacher's folder: the sample template and the roster given.
void writeFolder(const Workspace& workspace, const std::vector<SheetSource>& roster) {
  // QFile::copy refuses to overwrite, so an earlier template has to go first. When there is none,
  // remove just returns false, which is of no account here.
  QFile::remove(workspace.path(QStringLiteral("毕业证.dot")));
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/毕业证.dot", workspace.path("毕业证.dot")));
  workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), roster);
}

// The teacher's steps: the window shown, both folders picked, 确定.
void pickBothFoldersAndCreate(shell::Form1& form) {
  form.show();
  control<QPushButton>(form, "Command1")->click();
  control<QPushButton>(form, "Command2")->click();
  // Returns only after the modal windows opened by the run have been closed. A test that expects
  // such a window must therefore start the timer that answers it before calling this.
  control<QPushButton>(form, "cmdCreate")->click();
}

// Calls look at the first visible top-level window of that type, once it is shown by
// what the test does next (a modal window's exec), then the timer stops.
template <typename Window>
void whenShown(QTimer& timer, std::function<void(Window&)> look, const QString& name = {}) {
  timer.setInterval(20);
  // The function and the name are captured by value because they are used long after this call has
  // returned. The timer is captured by reference, so it must live until the window has been seen.
  // If no window appears nothing fails here: the test has to check something that look was to set.
  QObject::connect(&timer, &QTimer::timeout, [&timer, look, name] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<Window*>(widget);
      // Casting to QDialog matches every kind of dialog, including one already open underneath.
      // The name picks out the one meant; an empty name accepts the first visible window of the
      // type.
      if (!window || !window->isVisible() || (!name.isEmpty() && window->objectName() != name)) continue;
      // Stopped before look runs, since look may open another modal window. That window's event
      // loop would go on firing this timer, and look would be entered again.
      timer.stop();
      look(*window);
      return;
    }
  });
  timer.start();
}

// Stands for the desktop's file manager: the folders it was asked to open.
class FileManager : public QObject {
  Q_OBJECT

 public:
  // The handler is called by the method's name through Qt's meta-object, so open has to be a slot
  // and the class needs Q_OBJECT. This in turn is why the file includes its own moc output further
  // down.
  FileManager() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  // The registration belongs to the whole application, not to this object, so it is taken back
  // before the object goes.
  ~FileManager() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  QStringList opened;

 public slots:
  void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// What the teacher should know of the run stands in the result window: the template's
// fonts printed in other faces.
TEST(ResultWindow, ShowsWhatTheTeacherShouldKnowOfTheRun) {
  // The outcome is filled in by hand, so the window can be examined with no engine and no
  // documents on disk.
  generation::RunOutcome outcome;
  outcome.documents = {{QStringLiteral("01"), 3, QStringLiteral("1")}};
  outcome.notices = {
      QStringLiteral("模板中的字体“方正舒体”本机没有安装,证书上用“Noto Sans CJK SC”代替,字形和宽窄可能与模板不同。")};
  shell::ResultWindow result(outcome, QStringLiteral("/tmp"), {});
  const auto* notices = result.findChild<QLabel*>(QStringLiteral("notices"));
  ASSERT_NE(notices, nullptr);
  EXPECT_EQ(notices->text(), outcome.notices.front());
  // With no notices left, a second window must have no label of that name at all. A label with
  // empty text would fail this check.
  outcome.notices.clear();
  shell::ResultWindow plain(outcome, QStringLiteral("/tmp"), {});
  EXPECT_EQ(plain.findChild<QLabel*>(QStringLiteral("notices")), nullptr) << "an empty line for nothing to tell";
}

// 确定 as a teacher presses it: a folder that cannot be made is said at once and the
// window stays open; with a usable folder the run writes the documents and backs the
// roster up, and a window says what was written, where, and shows the first
// certificate; closing it closes the main window.
TEST(MainWindow, CreateRunsOnceTheOutputFolderCanBeUsedAndSaysWhatItWrote) {
  REQUIRE_ENGINE();
  MessageRecorder recorder;
  Workspace workspace;
  writeFolder(workspace, rosterBook(classesOfSizes({3, 4, 5}), {tick, tick, tick}));
  // The path leads through a regular file, so the folder cannot be made whatever rights the user
  // has. A folder with its write permission removed would not stop root.
  const QString blocked = workspace.writeFile(QStringLiteral("not-a-folder"), "x") + QStringLiteral("/out");
  const QString output = workspace.path(QStringLiteral("out"));
  // The third answer waits for the second click on Command2, after the refusal.
  QStringList answers{workspace.root(), blocked, output};
  shell::Form1 form(sharedEngine(), [&](const QString&) { return answers.takeFirst(); });
  pickBothFoldersAndCreate(form);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, QStringLiteral("无法建立保存位置 %1。请选择其他文件夹后重试!").arg(blocked));
  EXPECT_TRUE(form.isVisible());

  control<QPushButton>(form, "Command2")->click();
  // Set up before the run, so that the click on openFolder inside the result window is recorded
  // here and opens nothing on the desktop.
  FileManager fileManager;
  QStringList rows;
  QString summary, folder, backup;
  int pages = 0;
  QTimer resultShown, pictureShown;
  // This runs inside the result window's own event loop, while the click on cmdCreate further down
  // is still waiting. What it learns is copied into the variables outside, because the window is
  // gone once that click returns.
  whenShown<shell::ResultWindow>(resultShown, [&](shell::ResultWindow& result) {
    EXPECT_EQ(result.windowTitle(), QStringLiteral("Vellumkit - 生成完成"));
    // 03.doc belongs to the last of the three classes, so its presence shows that the window came
    // after the writing.
    EXPECT_TRUE(QDir(output).exists(QStringLiteral("03.doc"))) << "shown before every document was in place";
    auto* documents = result.findChild<QTreeWidget*>(QStringLiteral("documents"));
    // The null check lets a missing list show up as empty rows in the comparison below.
    for (int i = 0; documents && i < documents->topLevelItemCount(); ++i) {
      const auto* item = documents->topLevelItem(i);
      rows << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') + item->text(2);
    }
    summary = result.findChild<QLabel*>(QStringLiteral("summary"))->text();
    folder = result.findChild<QLabel*>(QStringLiteral("outputFolder"))->text();
    backup = result.findChild<QLabel*>(QStringLiteral("rosterBackup"))->text();
    EXPECT_TRUE(result.findChild<QPushButton*>(QStringLiteral("close"))->isDefault());
    result.findChild<QPushButton*>(QStringLiteral("openFolder"))->click();
    // The timer is started before the click on firstCertificate, because that click does not
    // return until the viewer has been closed, and it is this function that closes it. The object
    // name keeps the search from settling on another open dialog.
    whenShown<QDialog>(
        pictureShown,
        [&](QDialog& viewer) {
          EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Vellumkit - 第一张证书"));
          // Counts the labels that hold a picture; labels with text have a null pixmap and add
          // nothing. One certificate page must give exactly one.
          for (const QLabel* page : viewer.findChildren<QLabel*>()) pages += page->pixmap().isNull() ? 0 : 1;
          viewer.reject();
        },
        QStringLiteral("firstCertificate"));
    result.findChild<QPushButton*>(QStringLiteral("firstCertificate"))->click();
    // Return presses the default button, checked above to be the one named close. This ends the
    // result window and lets the click on cmdCreate return.
    QTest::keyClick(&result, Qt::Key_Return);
  });
  control<QPushButton>(form, "cmdCreate")->click();
  // Still the one message from the blocked folder: a run that succeeds reports through its window.
  // The list cannot be empty here, since the earlier ASSERT found one entry, so back() is valid in
  // the failure text.
  EXPECT_EQ(recorder.messages.size(), 1u) << recorder.messages.back().text.toStdString();
  EXPECT_FALSE(form.isVisible());
  // Each row is the document, the class and its size. The sizes 3, 4 and 5 add up to the 12
  // students named in the summary.
  EXPECT_EQ(rows, QStringList({"01.doc 1 3", "02.doc 2 4", "03.doc 3 5"}));
  EXPECT_EQ(summary, QStringLiteral("已生成 3 个证书文件,共 12 名学生:"));
  EXPECT_EQ(folder, QStringLiteral("保存位置:%1").arg(output));
  // QDir::Time puts the newest first, so the front entry is this run's backup even where earlier
  // runs have left theirs in the same folder.
  const QStringList backups =
      QDir(generation::rosterBackupFolder()).entryList({QStringLiteral("*_毕业证数据.xls")}, QDir::Files, QDir::Time);
  ASSERT_FALSE(backups.isEmpty());
  EXPECT_EQ(backup, QStringLiteral("名单已整理并保存。整理前的名单备份在:%1")
                        .arg(QDir(generation::rosterBackupFolder()).filePath(backups.front())));
  EXPECT_EQ(fileManager.opened, QStringList{output});
  EXPECT_EQ(pages, 1) << "the first certificate was not shown";
}

// A name too long for its box: the window asks before writing; 不生成 writes nothing
// and keeps the window for the retry, 仍然生成 writes the class.
TEST(MainWindow, AskedAboutANameTooLongForItsBoxTheTeacherChooses) {
  REQUIRE_ENGINE();
  MessageRecorder recorder;
  Workspace workspace;
  const QString longName = QStringLiteral("阿卜杜克热木·阿卜杜热合曼");
  // A single student in a single ticked class, so there is one question to answer and one
  // document, 01.doc, to look for.
  writeFolder(workspace, rosterBook({{num(1), txt(idNumber(2007, 1, 2, 1)), num(1), longName}}, {tick}));
  const QString output = workspace.path(QStringLiteral("out"));
  QStringList answers{workspace.root(), output};
  shell::Form1 form(sharedEngine(), [&](const QString&) { return answers.takeFirst(); });
  QString asked;
  // A list, because a QTimer can be neither copied nor moved and each whenShown keeps a reference
  // to its timer. List elements stay where they are as more are added; a vector would have to move
  // them.
  std::list<QTimer> questionsShown;
  auto answer = [&](const QString& button) {
    // One call prepares one answer, so answer() is called before each press of 确定. Without it the
    // question would stay open and the click would not return.
    whenShown<QMessageBox>(
        questionsShown.emplace_back(),
        [&asked, button](QMessageBox& box) {
          // The text is copied before a button is pressed, as the box may be gone afterwards. The
          // caption sought was captured by value because this runs after answer() has returned.
          asked = box.text();
          for (QAbstractButton* each : box.buttons()) {
            if (each->text() == button) each->click();
          }
        },
        QStringLiteral("question"));
  };
  answer(QStringLiteral("不生成"));
  pickBothFoldersAndCreate(form);
  EXPECT_TRUE(asked.contains(QStringLiteral("第2行 %1:姓名在证书上放不下").arg(longName))) << asked.toStdString();
  ASSERT_EQ(recorder.messages.size(), 1u);
  // Declining is reported as well: the teacher is told that no certificate file was written. The
  // document's absence is then checked on the disk.
  EXPECT_TRUE(recorder.messages[0].text.contains(QStringLiteral("没有写入任何证书文件")));
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("/01.doc")));

  // Cleared so that the check after the second run proves the question was put again. The earlier
  // choice must not be remembered.
  asked.clear();
  answer(QStringLiteral("仍然生成"));
  QTimer resultShown;
  // This run succeeds and opens the result window, which has to be accepted or the click below
  // would wait for good.
  whenShown<shell::ResultWindow>(resultShown, [](shell::ResultWindow& result) { result.accept(); });
  control<QPushButton>(form, "cmdCreate")->click();
  EXPECT_FALSE(asked.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(output + QStringLiteral("/01.doc")));
  EXPECT_FALSE(form.isVisible());
}

// Every refusal leaves the window open with its folders: the teacher mends the roster
// and presses 确定 again. No class ticked is one, and the roster stays as it was.
TEST(MainWindow, ARefusalKeepsTheWindowAndItsFoldersForTheRetry) {
  REQUIRE_ENGINE();
  MessageRecorder recorder;
  Workspace workspace;
  auto students = classesOfSizes({3});
  // Kept to mend the roster later in the test, as the teacher would.
  const auto goodId = students[1].id;
  // In a Chinese identity number digits 7 to 14 are the birth date. Here they read 20080230, the
  // 30th of February, so no such date exists.
  students[1].id = txt(QStringLiteral("11010120080230123X"));
  // The class is not ticked either, so this roster has two things to refuse. The message expected
  // first is the one about the identity number; the missing tick is told only after the number has
  // been mended.
  writeFolder(workspace, rosterBook(students, {empty}));
  // The bytes of the whole file are kept. A run that saved the roster again, even with the same
  // cells, could differ here.
  const QByteArray before = readFile(workspace.path(QStringLiteral("毕业证数据.xls")));
  QStringList answers{workspace.root(), workspace.path(QStringLiteral("out"))};
  shell::Form1 form(sharedEngine(), [&](const QString&) { return answers.takeFirst(); });
  pickBothFoldersAndCreate(form);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.messages[0].text.contains(QStringLiteral("身份证号码")))
      << recorder.messages[0].text.toStdString();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(control<QLineEdit>(form, "Text1")->text(), workspace.root());
  EXPECT_EQ(control<QLineEdit>(form, "Text2")->text(), workspace.path(QStringLiteral("out")));
  EXPECT_EQ(readFile(workspace.path(QStringLiteral("毕业证数据.xls"))), before);

  students[1].id = goodId;
  workspace.writeWorkbook(QStringLiteral("毕业证数据.xls"), rosterBook(students, {empty}));
  // Read afresh because the test has just rewritten the workbook; the earlier bytes no longer
  // describe it.
  const QByteArray unticked = readFile(workspace.path(QStringLiteral("毕业证数据.xls")));
  control<QPushButton>(form, "cmdCreate")->click();
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1].text,
            QStringLiteral("“统计表”中没有勾选任何班级,不会生成证书,名单也没有改动。"
                           "请在要打印的班级那一行的A列填上“√”(从第3行起,一个班级一行)后重试!"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(readFile(workspace.path(QStringLiteral("毕业证数据.xls"))), unticked);
}

TEST(MainWindow, QtsOwnWordsAreChinese) {
  ASSERT_TRUE(shell::installQtTranslations()) << "Qt's translations are not installed";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));

  const auto picker = shell::folderDialog(QDir::homePath());
  // Shown first, because the labels are filtered by isVisible() below, and that is false for all
  // children of a hidden window.
  picker->show();
  EXPECT_EQ(picker->windowTitle(), QStringLiteral("请选择文件夹："));
  const auto* buttons = picker->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QStringList words;
  for (const QAbstractButton* button : buttons->buttons()) words << button->text();
  for (const QLabel* label : picker->findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) words << label->text();
  }
  // The picker's type and date columns, once it has read the home folder.
  auto* model = picker->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QModelIndex home = model->index(QDir::homePath());
  // Gives the home folder at least one entry. In an empty home the wait below would run out and
  // there would be no row to read the type and date from.
  QDir(QDir::homePath()).mkpath(QStringLiteral("Vellumkit-picker-test"));
  // QFileSystemModel reads folders on a thread of its own and delivers the rows through the event
  // loop, so events must be processed for them to arrive. The wait gives up after 100 rounds of 10
  // ms, about a second.
  for (int i = 0; i < 100 && model->rowCount(home) == 0; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  ASSERT_GT(model->rowCount(home), 0);
  // Columns 2 and 3 of the model are the type and the date of change; both hold words or formats
  // that Qt translates.
  words << model->index(0, 2, home).data().toString() << model->index(0, 3, home).data().toString();
  QDir(QDir::homePath()).rmdir(QStringLiteral("Vellumkit-picker-test"));
  QLineEdit box;
  // createStandardContextMenu hands the menu over to the caller, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) words << action->text();
  }
  // Guards against a hollow success: had the lookups above found nothing, the loop below would
  // have nothing to reject.
  ASSERT_GE(words.size(), 8) << words.join(" | ").toStdString();
  for (const QString& word : words) {
    // Takes away the parts that may hold Latin letters even in a Chinese menu: a mnemonic in
    // brackets, a lone ampersand, and the key after a tab. "撤消(&U)" followed by a tab and "Ctrl+Z"
    // leaves "撤消". A Latin letter still there means an untranslated word.
    const QString withoutShortcut = QString(word).remove(QRegularExpression(QStringLiteral(R"(\(&.\)|&|\t.*$)")));
    EXPECT_FALSE(withoutShortcut.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << word.toStdString();
  }
}

// Qt's words are the desktop's only where it speaks Chinese; on any other desktop they
// are Simplified Chinese, as the program's are.
TEST(MainWindow, QtSpeaksTheDesktopsChineseElseSimplifiedChinese) {
  // The encoding after the dot is dropped, so zh_TW.UTF-8 gives zh_TW, and a name without one,
  // such as zh_HK, passes as it is. A desktop in another language, the C locale and an unset one
  // all give zh_CN.
  const std::vector<std::pair<QString, QString>> cases{
      {"zh_TW.UTF-8", "zh_TW"}, {"zh_CN.UTF-8", "zh_CN"}, {"zh_HK", "zh_HK"},   {"en_US.UTF-8", "zh_CN"},
      {"de_DE.UTF-8", "zh_CN"}, {"C", "zh_CN"},           {"C.UTF-8", "zh_CN"}, {"", "zh_CN"}};
  for (const auto& [desktop, translation] : cases) {
    EXPECT_EQ(shell::qtTranslationLocale(desktop), translation) << desktop.toStdString();
  }
}

TEST(MainWindow, ThePickerOpensWhereTheBoxPointsElseAtHome) {
  Workspace workspace;
  // Canonical paths are compared because a temporary folder may be reached through a symbolic
  // link, and then the same folder has two spellings.
  EXPECT_EQ(QDir(shell::folderDialog(workspace.root())->directory()).canonicalPath(),
            QDir(workspace.root()).canonicalPath());
  // An empty box and a folder that has since been removed are treated alike.
  for (const QString& nowhere : {QString(), workspace.path(QStringLiteral("gone"))}) {
    EXPECT_EQ(shell::folderDialog(nowhere)->directory().canonicalPath(), QDir::home().canonicalPath());
  }
}

// Where the main window offers the teacher's files at start.
TEST(MainWindow, StartsInTheProgramsFolderOrElseInTheTeachersOwn) {
  Workspace workspace;
  const QString samples = QCoreApplication::applicationDirPath();
  const QString user = workspace.path(QStringLiteral("文档/Vellumkit"));
  const QString programWithFiles = samples;
  // This program folder exists and can be written to but holds neither file; the one named gone is
  // not created at all. Together with the samples' own folder they cover the three cases tried
  // below.
  const QString emptyProgram = workspace.path(QStringLiteral("writable/bin"));
  QDir().mkpath(emptyProgram);
  const QString goneProgram = workspace.path(QStringLiteral("gone/bin"));
  EXPECT_EQ(shell::defaultRosterFolder(programWithFiles, samples, user), programWithFiles);
  EXPECT_EQ(shell::defaultRosterFolder(emptyProgram, samples, user), emptyProgram) << "a writable folder stays";
  // Neither of the two calls above may create the teacher's folder: it is made only when the
  // program's own folder will not do.
  EXPECT_FALSE(QFileInfo::exists(user));

  // A program folder that is neither: the teacher's folder, made with the samples.
  EXPECT_EQ(shell::defaultRosterFolder(goneProgram, samples, user), user);
  for (const QString& name : {generation::kTemplateFileName, generation::kRosterFileName}) {
    const QString copy = user + QLatin1Char('/') + name;
    EXPECT_EQ(readFile(copy), readFile(samples + QLatin1Char('/') + name)) << name.toStdString();
    // Copying a file with Qt carries its permissions along, and samples may be installed
    // read-only. The teacher has to be able to save the roster, so the owner's write permission is
    // checked on each copy.
    EXPECT_TRUE(QFileInfo(copy).permissions() & QFile::WriteOwner);
  }
  // Hidden entries are listed as well, so a half-filled folder left under a temporary name would
  // show up beside the finished one.
  EXPECT_EQ(
      QDir(workspace.path(QStringLiteral("文档"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{"Vellumkit"})
      << "the folder is filled under another name";

  // Later starts keep what the teacher typed, and never put back what they removed.
  QFile roster(user + QLatin1Char('/') + generation::kRosterFileName);
  // Known bytes take the roster's place and the template is deleted, so the next start has one
  // file that was changed and one that is missing.
  ASSERT_TRUE(roster.open(QIODevice::WriteOnly));
  roster.write("a year of typing");
  roster.close();
  QFile::remove(user + QLatin1Char('/') + generation::kTemplateFileName);
  // The folder is there already, and that alone settles it: a call that looked file by file would
  // bring the deleted template back.
  EXPECT_EQ(shell::defaultRosterFolder(goneProgram, samples, user), user);
  EXPECT_EQ(readFile(roster.fileName()), QByteArray("a year of typing"));
  EXPECT_FALSE(QFileInfo::exists(user + QLatin1Char('/') + generation::kTemplateFileName));
}

TEST(MainWindow, EscapeAndCancelCloseTheWindow) {
  for (bool escape : {true, false}) {
    // A new window for each way of closing, as the first pass leaves its own hidden.
    shell::Form1 form(nullptr);
    form.show();
    if (escape) {
      QTest::keyClick(&form, Qt::Key_Escape);
    } else {
      control<QPushButton>(form, "cmdCancel")->click();
    }
    EXPECT_FALSE(form.isVisible()) << (escape ? "Escape" : "取消");
  }
}

// Every control says what it is to a screen reader, and F1 opens the help.
TEST(MainWindow, EveryControlIsNamedAndF1OpensTheHelp) {
  shell::Form1 form(nullptr);
  form.show();
  form.activateWindow();
  // Qt delivers shortcuts to the active window, and activation arrives later through the event
  // loop. F1 sent too early could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  for (const char* name : {"Text1", "Command1", "Text2", "Command2", "Text3", "cmdCreate", "cmdCancel", "cmdAbout"}) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control<QWidget>(form, name));
    ASSERT_NE(accessible, nullptr) << name;
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << name;
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty()) << name;
    // Without a name of its own, a button gives its caption to the screen reader. For the two
    // browse buttons that would be just the dots, so a name that is not empty is not enough.
    EXPECT_NE(accessible->text(QAccessible::Name), QStringLiteral("…")) << name;
  }
  QTest::keyClick(&form, Qt::Key_F1);
  // Called on the spot, so that the loop can return as soon as it finds a visible window. The cast
  // gives both return statements the same type, which a lambda with a deduced return type
  // requires.
  auto* help = [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<shell::HelpWindow*>(window); found && found->isVisible()) return found;
    }
    return static_cast<shell::HelpWindow*>(nullptr);
  }();
  ASSERT_NE(help, nullptr) << "F1 opened no help";
  // Within the screen it is shown on, however small or scaled.
  EXPECT_TRUE(help->screen()->availableGeometry().size().expandedTo(help->size()) ==
              help->screen()->availableGeometry().size())
      << help->width() << "x" << help->height();
  help->close();
}

// The folders and the school number are there again at the next start.
TEST(MainWindow, TheFoldersAndTheSchoolNumberAreKept) {
  REQUIRE_ENGINE();
  // The first window lives in the inner block and is destroyed before the second is built, so
  // whatever the second shows has come from storage.
  Workspace workspace;
  {
    QStringList answers{workspace.root(), workspace.path(QStringLiteral("out"))};
    shell::Form1 form(sharedEngine(), [&](const QString&) { return answers.takeFirst(); });
    control<QLineEdit>(form, "Text3")->setText(QStringLiteral("4400123"));
    control<QPushButton>(form, "Command1")->click();
    control<QPushButton>(form, "Command2")->click();
  }
  // Built without a picker and with no click, so its boxes can be filled only from what was kept.
  shell::Form1 again(sharedEngine());
  EXPECT_EQ(control<QLineEdit>(again, "Text1")->text(), workspace.root());
  EXPECT_EQ(again.filePaths()[1], workspace.root() + QStringLiteral("/毕业证数据.xls"));
  EXPECT_EQ(control<QLineEdit>(again, "Text2")->text(), workspace.path(QStringLiteral("out")));
  EXPECT_EQ(control<QLineEdit>(again, "Text3")->text(), QStringLiteral("4400123"));
}

// The picker shows the two files beside the folders, greyed, and offers to make a
// folder that is typed but not there.
TEST(MainWindow, ThePickerShowsTheFilesAndMakesANewFolder) {
  Workspace workspace;
  // The third file is there to be left out: the list checked below may hold the template and the
  // roster, but not this one.
  for (const char* name : {"毕业证.dot", "毕业证数据.xls", "其他.txt"})
    workspace.writeFile(QString::fromUtf8(name), "x");
  const auto picker = shell::folderDialog(workspace.root());
  picker->show();
  auto* model = picker->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QModelIndex folder = model->index(workspace.root());
  // Waits for the model's own thread to deliver the rows, at most 200 rounds of 10 ms, about two
  // seconds. Two rows are enough to go on, and the comparison below tells if they are the wrong
  // ones.
  for (int i = 0; i < 200 && model->rowCount(folder) < 2; ++i) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  QStringList shown;
  // The proxy stands between the file model and what the dialog lists, so the rows and their flags
  // are read through it. An index belongs to one model, which is why the folder's index is mapped
  // before use.
  const QAbstractProxyModel* list = picker->proxyModel();
  ASSERT_NE(list, nullptr);
  const QModelIndex listed = list->mapFromSource(folder);
  for (int row = 0; row < list->rowCount(listed); ++row) {
    const QModelIndex file = list->index(row, 0, listed);
    shown << file.data().toString();
    // A row without ItemIsEnabled is drawn grey and cannot be selected, so the files can be seen
    // but a folder remains the only possible choice.
    EXPECT_FALSE(list->flags(file) & Qt::ItemIsEnabled)
        << "a file can be chosen: " << file.data().toString().toStdString();
  }
  // Sorted on both sides of the comparison, as the order of the rows is not what is tested.
  shown.sort();
  EXPECT_EQ(shown, QStringList({"毕业证.dot", "毕业证数据.xls"}));

  MessageRecorder recorder;
  // Queued before accept is invoked, because the question that accept asks blocks until it is
  // answered. The zero timer fires inside the question's event loop, finds the box and presses
  // Yes.
  QTimer::singleShot(0, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
        box->button(QMessageBox::Yes)->click();
    }
  });
  // The object name that Qt gives the text box in its own file dialog. A native dialog of the
  // platform would have no such child.
  auto* typed = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(typed, nullptr);
  typed->setText(QStringLiteral("证书"));
  // The typed name must resolve to a path inside the folder shown; otherwise accept would create a
  // folder somewhere else.
  ASSERT_EQ(picker->selectedFiles(), QStringList{workspace.path(QStringLiteral("证书"))});
  // Called by name through the meta-object because QFileDialog declares accept as protected.
  QMetaObject::invokeMethod(picker.get(), "accept");
  EXPECT_TRUE(QFileInfo(workspace.path(QStringLiteral("证书"))).isDir());
  EXPECT_EQ(picker->result(), QDialog::Accepted);
}

TEST(AboutWindow, ShowsItsTextsAndTheVersionEachTime) {
  // Goes through a whole second window, so a text or picture that was set up for the first showing
  // alone would be missed here.
  for (int showing = 0; showing < 2; ++showing) {
    shell::AboutForm about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Vellumkit"));
    EXPECT_EQ(about.size(), QSize(527, 287));
    EXPECT_EQ(control<QLabel>(about, "Label14")->text(),
              QStringLiteral("版本：%1").arg(QStringLiteral(VELLUMKIT_VERSION)));
    EXPECT_EQ(control<QLabel>(about, "Label11")->text(),
              QStringLiteral("　　本软件用于高中毕业证的打印数据的自动生成，它是班主任\n"
                             "的得力助手，一改手工书写的繁琐及易出错，打印的毕业证更显\n规范、美观!"));
    const QString notice = control<QLabel>(about, "Label12")->text();
    EXPECT_TRUE(notice.startsWith(QStringLiteral("　　")));
    // Two line breaks, hence three lines; the wording between them is left open.
    EXPECT_EQ(notice.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(control<QLabel>(about, "Label04")->text().startsWith(QStringLiteral("作者：")));
    EXPECT_EQ(control<QLabel>(about, "Label01")->text(), QStringLiteral("功能简介："));
    EXPECT_EQ(control<QLabel>(about, "Label02")->text(), QStringLiteral("告示："));
    EXPECT_EQ(control<QPushButton>(about, "CommandButton1")->text(), QStringLiteral("帮助"));
    EXPECT_EQ(control<QLabel>(about, "Image1")->geometry(), QRect(0, 0, 177, 287));
    const QPixmap picture = control<QLabel>(about, "Image1")->pixmap();
    EXPECT_FALSE(picture.isNull());
    // Painted at the screen's own scale, not stretched from one pixel a point.
    EXPECT_EQ(picture.devicePixelRatio(), about.devicePixelRatioF());
    // At a ratio of 2 the picture must have 354 by 574 pixels while its label still measures 177
    // by 287. At a ratio of 1 both sizes agree.
    EXPECT_EQ(picture.size(), QSize(177, 287) * about.devicePixelRatioF());
  }
}

// The first block's first fragment is the run of text at the top of the page, and its format
// carries the colour after the stylesheet has been applied. The page needs text in its first block
// for this.
QColor firstCharacterColour(const QTextBrowser& page) {
  return page.document()->begin().begin().fragment().charFormat().foreground().color();
}

// Hidden windows are included, unlike in the searches that test isVisible(). A second help window
// would thus be counted even if it were not showing.
QList<shell::HelpWindow*> helpWindows() {
  QList<shell::HelpWindow*> windows;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* help = qobject_cast<shell::HelpWindow*>(window)) windows << help;
  }
  return windows;
}

// The iterator walks every level of the tree, so nested topics are listed too. It accepts only a
// pointer to a non-const tree, hence the cast; nothing is changed through it.
QStringList contentsTitles(const QTreeWidget& contents) {
  QStringList titles;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&contents)); *it; ++it) titles << (*it)->text(0);
  return titles;
}

// Whether Qt holds input back from the help window for a modal window.
class HelpBlockWatch : public QObject {
 public:
  // Installed on the application, a filter sees the events of every object in the main thread, so
  // it can be in place before any help window exists. It must be created before the modal windows
  // for their blocking to be noticed.
  HelpBlockWatch() { qApp->installEventFilter(this); }
  ~HelpBlockWatch() override { qApp->removeEventFilter(this); }
  bool blocked = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (qobject_cast<shell::HelpWindow*>(watched)) {
      // Qt sends WindowBlocked to a window when a modal one shuts it off and WindowUnblocked when
      // that ends. The flag therefore holds the present state and not whether it ever happened.
      if (event->type() == QEvent::WindowBlocked) blocked = true;
      if (event->type() == QEvent::WindowUnblocked) blocked = false;
    }
    // False passes each event on; this object watches and holds nothing back.
    return false;
  }
};

// The help as a teacher uses it: opened from the About window, its contents beside
// the page, a link followed and back again, and still there once About has closed.
TEST(AboutWindow, EscapeClosesIt) {
  shell::AboutForm about;
  about.show();
  QTest::keyClick(&about, Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
}

TEST(AboutWindow, HelpShowsItsContentsFollowsLinksAndGoesBack) {
  ASSERT_TRUE(QFileInfo::exists(shell::AboutForm::helpFilePath())) << "the build puts the help file next to us";
  HelpBlockWatch watch;
  // On the heap, because destroying the main window while the help is still open is the last step
  // of this test.
  auto* form = new shell::Form1(nullptr);
  form->setAttribute(Qt::WA_ShowModal, true);
  form->show();
  auto* about = new shell::AboutForm(form);
  // Both modal as the program shows them (exec() without its event loop).
  about->setAttribute(Qt::WA_ShowModal, true);
  about->show();
  control<QPushButton>(*about, "CommandButton1")->click();
  const auto helps = helpWindows();
  ASSERT_EQ(helps.size(), 1);
  shell::HelpWindow* help = helps.front();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  shell::ChmBrowser* page = help->browser();
  EXPECT_EQ(page->documentTitle(), QStringLiteral("Vellumkit 帮助"));
  // The colour comes from the stylesheet inside the help file, so this shows that the browser
  // loads more from the file than the page itself.
  EXPECT_EQ(firstCharacterColour(*page), QColor(0x8b, 0x1a, 0x1a)) << "the stylesheet was not applied";
  const QStringList titles = contentsTitles(*help->contents());
  EXPECT_TRUE(titles.contains(QStringLiteral("准备名单")) && titles.contains(QStringLiteral("打印毕业证")))
      << titles.join(' ').toStdString();
  EXPECT_FALSE(help->backAction()->isEnabled());

  // A link in the page, and back and forward.
  page->setSource(page->source().resolved(QUrl(QStringLiteral("roster.html"))));
  EXPECT_EQ(page->documentTitle(), QStringLiteral("准备名单"));
  // The link was followed in the page, yet the contents must move their selection along. A click
  // in the contents works the other way round further down.
  EXPECT_EQ(help->contents()->currentItem()->text(0), QStringLiteral("准备名单"));
  ASSERT_TRUE(help->backAction()->isEnabled());
  help->backAction()->trigger();
  EXPECT_EQ(page->documentTitle(), QStringLiteral("Vellumkit 帮助"));
  help->forwardAction()->trigger();
  EXPECT_EQ(page->documentTitle(), QStringLiteral("准备名单"));
  help->homeAction()->trigger();
  EXPECT_EQ(page->documentTitle(), QStringLiteral("Vellumkit 帮助"));

  // The contents take a click while About, modal, is still open.
  EXPECT_FALSE(watch.blocked) << "the open About window holds the help window's input back";
  // MatchRecursive is needed to reach topics below the top level. value(0) gives null for an empty
  // result, which the next line reports; indexing would not.
  QTreeWidgetItem* printing = help->contents()->findItems(QStringLiteral("打印毕业证"), Qt::MatchRecursive).value(0);
  ASSERT_NE(printing, nullptr);
  // The rectangle is in the viewport's coordinates, so the click must go to the viewport and not
  // to the tree, whose frame and header would shift it.
  const QRect row = help->contents()->visualItemRect(printing);
  QTest::mouseClick(help->contents()->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(page->documentTitle(), QStringLiteral("打印毕业证"));

  // Closing About leaves the help open; 帮助 again shows the same window.
  about->close();
  delete about;
  // The help outlives the About window that opened it, so it cannot be that window's child. The
  // last lines show that it belongs to the main window.
  EXPECT_TRUE(help->isVisible());
  auto* again = new shell::AboutForm(form);
  control<QPushButton>(*again, "CommandButton1")->click();
  EXPECT_EQ(helpWindows(), QList<shell::HelpWindow*>{help});
  // The page last read is still there, which a newly made window would have replaced with the
  // start page.
  EXPECT_EQ(page->documentTitle(), QStringLiteral("打印毕业证")) << "the help window was made anew";
  // It goes with the main window.
  QPointer<shell::HelpWindow> gone(help);
  delete form;
  // deleteLater takes effect in an event loop, and none is running here, so the pending deletions
  // are carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());
}

TEST(AboutWindow, AMissingOrBrokenHelpFileIsReportedInTheHelpWindow) {
  Workspace workspace;
  const QString broken = workspace.writeFile(QStringLiteral("Quillmark.chm"), "not a help file");
  // One path has no file and the other a file of the wrong kind. Both must end in a page that
  // names the path, not in an empty window.
  for (const QString& path : {workspace.path(QStringLiteral("missing.chm")), broken}) {
    shell::HelpWindow help(path);
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("无法打开帮助文件"))) << path.toStdString();
    EXPECT_TRUE(help.browser()->toPlainText().contains(path));
  }
}

}  // namespace

#include "window_test.moc"

namespace {

// PDF measures in points, 72 to the inch of 25.4 mm, so a millimetre is about 2.83 points and an
// offset of 1.5 mm about 4.25.
constexpr double kPointsPerMm = 72.0 / 25.4;

// Every word of the page where the other page has it, moved by (right, down) mm, to
// within the tolerance.
void expectMovedBy(const PdfPage& moved, const PdfPage& original, double rightMm, double downMm,
                   double toleranceMm = 0.01) {
  // Words are paired by their position in the list, so the texts must agree before any distance
  // means something. The ASSERT leaves this function alone; the calling test goes on.
  ASSERT_EQ(pageText(moved), pageText(original));
  for (size_t w = 0; w < original.size(); ++w) {
    // Positive values mean right and down, as in the dialog's two boxes. The difference in points
    // is divided into millimetres, so the tolerance is in millimetres too.
    EXPECT_NEAR((moved[w].box.left() - original[w].box.left()) / kPointsPerMm, rightMm, toleranceMm);
    EXPECT_NEAR((moved[w].box.top() - original[w].box.top()) / kPointsPerMm, downMm, toleranceMm);
  }
}

QStringList printerEntries(QComboBox& printers) {
  QStringList entries;
  for (int i = 0; i < printers.count(); ++i) entries << printers.itemText(i);
  return entries;
}

// Found by the queue's name in the item data, because the visible text also carries the state, as
// in forms(空闲). An unknown name gives -1, which leaves nothing chosen.
void choosePrinter(QComboBox& printers, const QString& name) { printers.setCurrentIndex(printers.findData(name)); }

// The test's own CUPS service with a queue that prints, forms, and one stopped.
void addFormsAndStoppedQueues(PrintQueues& queues) {
  // A failure here leaves this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end
  // the test as well.
  ASSERT_TRUE(queues.started()) << queues.error().toStdString();
  queues.addQueue(QStringLiteral("forms"));
  queues.addQueue(QStringLiteral("stopped"));
  queues.stop(QStringLiteral("stopped"));
}

}  // namespace

// From the window alone: 确定, then 打印… in the result window; the teacher picks the
// printer among the service's (each with its state), types its offset (kept for it),
// leaves out a class and prints: the queue gets the other class's pages, each word
// where the run's own PDF has it moved by the offset.
TEST(MainWindow, TheResultWindowPrintsAClassAtThePrintersOffset) {
  REQUIRE_ENGINE();
  PrintQueues queues;
  ASSERT_NO_FATAL_FAILURE(addFormsAndStoppedQueues(queues));
  // The stopped queue is made the default, so the list has to show both states of it and the test
  // must choose forms itself.
  queues.setDefault(QStringLiteral("stopped"));
  MessageRecorder recorder;
  Workspace workspace;
  writeFolder(workspace, rosterBook(classesOfSizes({3, 2}), {tick, tick}));
  const QString output = workspace.path(QStringLiteral("out"));
  QStringList answers{workspace.root(), output};
  shell::Form1 form(sharedEngine(), [&](const QString&) { return answers.takeFirst(); });
  QStringList entries;
  QTimer resultShown, dialogShown;
  // Three levels are nested: the click on 确定 waits for the result window, whose print button waits
  // for the print dialog. Each timer is started before the click that opens its window.
  whenShown<shell::ResultWindow>(resultShown, [&](shell::ResultWindow& result) {
    whenShown<shell::PrintDialog>(dialogShown, [&](shell::PrintDialog& dialog) {
      auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printer"));
      entries = printerEntries(*printers);
      choosePrinter(*printers, QStringLiteral("forms"));
      dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offsetRight"))->setValue(1.5);
      dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offsetDown"))->setValue(-0.5);
      // Item 1 is the second class, with 2 students. Unticking it leaves the 3 pages of the first,
      // which is the number in the message and in the printed file.
      dialog.findChild<QTreeWidget*>(QStringLiteral("classes"))->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
      dialog.findChild<QPushButton*>(QStringLiteral("print"))->click();
      // Printing leaves the dialog open, so it is closed here; only then can the result window be
      // accepted.
      dialog.reject();
    });
    result.findChild<QPushButton*>(QStringLiteral("print"))->click();
    result.accept();
  });
  pickBothFoldersAndCreate(form);
  EXPECT_EQ(entries, (QStringList{QStringLiteral("forms(空闲)"), QStringLiteral("stopped(已暂停,默认)")}));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.messages[0].text.startsWith(QStringLiteral("打印机 forms 已收下全部 3 页")))
      << recorder.messages[0].text.toStdString();
  // Offsets are kept in tenths of a millimetre as whole numbers: 1.5 becomes 15 and -0.5 becomes
  // -5. The other printer must keep the default, since offsets are stored by name.
  EXPECT_EQ(generation::offsetFor(QStringLiteral("forms")), (generation::PrinterOffset{15, -5}));
  EXPECT_EQ(generation::offsetFor(QStringLiteral("stopped")), generation::PrinterOffset{});
  const auto printed = pdfWordsOf(queues.received(QStringLiteral("forms")));
  const auto own = pdfPagesOf(output + QStringLiteral("/01.doc"));
  ASSERT_EQ(printed.size(), 3u);
  ASSERT_EQ(own.size(), 3u);
  // The .doc reloaded moves words by some hundredths of a millimetre (the printer is sent
  // the run's own PDF, which the print dialog's test holds the pages against exactly).
  for (size_t p = 0; p < printed.size(); ++p) expectMovedBy(printed[p], own[p], 1.5, -0.5, 0.1);
}

// In the print dialog: two students ticked are what prints, and what the preview
// shows; the calibration sheet prints at the offset; a stopped printer is told and
// nothing sent; 取消 while the printer holds the job cancels it in the queue; F1 opens
// the help on printing; the printer last used comes chosen the next time.
TEST(PrintDialog, ReprintsChosenStudentsCalibratesAndCancels) {
  REQUIRE_ENGINE();
  PrintQueues queues;
  ASSERT_NO_FATAL_FAILURE(addFormsAndStoppedQueues(queues));
  queues.addQueue(QStringLiteral("slow"));
  queues.slowDown(QStringLiteral("slow"));
  MessageRecorder recorder;
  Workspace workspace;
  writeFolder(workspace, rosterBook(classesOfSizes({3, 2}), {tick, tick}));
  generation::RunInputs inputs = runInputs(workspace.root());
  // Asks the run for PDFs as well; the dialog prints from these and not from the .doc files. The
  // folder is made before the run starts.
  inputs.pdfFolder = workspace.path(QStringLiteral("pdf"));
  QDir().mkpath(inputs.pdfFolder);
  const generation::RunOutcome outcome = generation::runGeneration(inputs, sharedEngine());
  ASSERT_FALSE(outcome.message) << outcome.message->text.toStdString();
  ASSERT_EQ(outcome.students.size(), 5u);
  const generation::PrintableRun run{inputs.pdfFolder, outcome.documents, outcome.students};
  const auto service = office::systemPrintService();
  const QTemporaryDir calibrationFolder;
  // The dialog asks for the calibration sheet through this function, so the engine and the
  // template are touched only when the button is pressed. Its folder is declared before the dialog
  // and so outlives it.
  shell::PrintDialog dialog(run, *service, [&](QString&) -> std::optional<generation::PrintOrder> {
    return generation::calibrationOrder(*sharedEngine(), inputs.templatePath, calibrationFolder.path());
  });
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printer"));
  choosePrinter(*printers, QStringLiteral("forms"));
  // Set after the printer has been chosen, because choosing a printer puts that printer's own
  // offset in the box, as the stopped one shows below.
  dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offsetRight"))->setValue(2.0);
  auto* students = dialog.findChild<QTreeWidget*>(QStringLiteral("students"));
  ASSERT_EQ(students->topLevelItemCount(), 5);
  // The first class fills items 0 to 2, so item 3 is the first student of the second class, on
  // page 1 of 02.doc.
  EXPECT_EQ(students->topLevelItem(3)->text(3), QStringLiteral("02.doc 第 1 页"));
  students->topLevelItem(0)->setCheckState(0, Qt::Checked);
  students->topLevelItem(3)->setCheckState(0, Qt::Checked);
  // Ticked students take precedence: both classes together would give 5 pages, but only the two
  // chosen are to print.
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("choice"))->text(),
            QStringLiteral("将只打印勾选的 2 名学生的证书(班级的勾选不算)。"));

  int previewPages = 0;
  QTimer previewShown;
  whenShown<QDialog>(
      previewShown,
      [&](QDialog& viewer) {
        for (const QLabel* page : viewer.findChildren<QLabel*>()) previewPages += page->pixmap().isNull() ? 0 : 1;
        viewer.reject();
      },
      QStringLiteral("printPreview"));
  dialog.findChild<QPushButton*>(QStringLiteral("preview"))->click();
  // The preview must show the same two pages that the printer then gets.
  EXPECT_EQ(previewPages, 2);

  dialog.findChild<QPushButton*>(QStringLiteral("print"))->click();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(recorder.messages[0].text.startsWith(QStringLiteral("打印机 forms 已收下全部 2 页")))
      << recorder.messages[0].text.toStdString();
  const auto own01 = pdfWordsOf(run.pdfOf(QStringLiteral("01")));
  const auto own02 = pdfWordsOf(run.pdfOf(QStringLiteral("02")));
  auto printed = pdfWordsOf(queues.received(QStringLiteral("forms")));
  ASSERT_EQ(printed.size(), 2u);
  // The pages come from two PDFs and must be joined in the order of the list. Compared with the
  // run's own PDFs, the tighter default tolerance of 0.01 mm applies.
  expectMovedBy(printed[0], own01.at(0), 2.0, 0);
  expectMovedBy(printed[1], own02.at(0), 2.0, 0);

  dialog.findChild<QPushButton*>(QStringLiteral("calibrate"))->click();
  printed = pdfWordsOf(queues.received(QStringLiteral("forms")));
  // One page, although two were printed before: what the queue received is the latest job and not
  // a sum of them.
  ASSERT_EQ(printed.size(), 1u);
  // The field's placeholder stands on the sheet where a certificate would have a name.
  EXPECT_NE(findWord(printed[0], QStringLiteral("《姓名》")), nullptr) << pageText(printed[0]).toStdString();
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_TRUE(recorder.messages[1].text.startsWith(QStringLiteral("打印机 forms 已收下全部 1 页")));

  choosePrinter(*printers, QStringLiteral("stopped"));
  EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("offsetRight"))->value(), 0.0)
      << "another printer's offset";
  dialog.findChild<QPushButton*>(QStringLiteral("print"))->click();
  ASSERT_EQ(recorder.messages.size(), 3u);
  EXPECT_TRUE(recorder.messages[2].text.startsWith(QStringLiteral("打印机 stopped 已暂停,没有发送任何页面")));
  // The message alone could be wrong, so the queue's output is checked too: a job that slipped
  // through would have left a file.
  EXPECT_FALSE(QFileInfo::exists(queues.received(QStringLiteral("stopped"))));

  choosePrinter(*printers, QStringLiteral("slow"));
  QTimer printing;
  whenShown<QProgressDialog>(
      printing,
      [&](QProgressDialog& progress) {
        // Makes sure the job has reached the queue before it is cancelled. A cancel that came
        // earlier would pass without taking anything out of it.
        EXPECT_TRUE(queues.pendingJobs(QStringLiteral("slow")).contains(QStringLiteral("slow-")));
        progress.cancel();
      },
      QStringLiteral("printing"));
  dialog.findChild<QPushButton*>(QStringLiteral("print"))->click();
  ASSERT_EQ(recorder.messages.size(), 4u);
  EXPECT_TRUE(recorder.messages[3].text.contains(QStringLiteral("已取消"))) << recorder.messages[3].text.toStdString();
  EXPECT_EQ(queues.pendingJobs(QStringLiteral("slow")).trimmed(), QString());

  // F1: the help's page on printing.
  dialog.show();
  dialog.activateWindow();
  // The dialog was driven while hidden until now, since click() and setValue() need no visible
  // window. A key press does need an active one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  QTest::keyClick(&dialog, Qt::Key_F1);
  shell::HelpWindow* help = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<shell::HelpWindow*>(window); found && found->isVisible()) help = found;
  }
  ASSERT_NE(help, nullptr) << "F1 opened no help";
  // F1 here leads to the page on printing, where the same key in the main window is only required
  // to open the help.
  EXPECT_TRUE(help->browser()->source().path().endsWith(QStringLiteral("print.html")))
      << help->browser()->source().toString().toStdString();
  help->close();

  // The printer last sent a job comes chosen the next time.
  const shell::PrintDialog again(run, *service, {});
  // A cancelled job still counts as sent, so the slow queue is remembered. The choice is read from
  // the item data, which holds the bare name.
  EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("printer"))->currentData().toString(), QStringLiteral("slow"));
}
