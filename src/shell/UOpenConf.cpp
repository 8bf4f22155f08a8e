#include "UOpenConf.h"

#include "Configurations.h"
#include "common/ImageButton.h"
#include "common/TextLabel.h"
#include "context/AppContext.h"
#include "lang/StringIds.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>
#include <utility>

namespace {

// The list keeps these margins and the buttons their distance from the right
// edge as the window is resized.
constexpr int listTop = 94;
constexpr int margin = 16;
constexpr int listGapAbovePanel = 6;
constexpr int okFromRight = 244;
constexpr int cancelFromRight = 126;

} // namespace

TFOpenConf::TFOpenConf(AppContext &context, Prompter &prompter, QWidget *parent)
    : DialogFrame(context, prompter, parent)
{
    FormCreate();
}

void TFOpenConf::FormCreate()
{
    setObjectName(QStringLiteral("FOpenConf"));
    openCentredOnScreen();
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    Label1 = DialogLook::addLabel(this, QStringLiteral("Label1"), 16, 70);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of the same font: measuring each of thousands of
    // names only to lay them out made the dialog slow to open.
    ListBox1->setUniformItemSizes(true);
    DialogLook::markFocusFrame(ListBox1);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFOpenConf::ListBox1Click);
    ListBox1->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);

    Btn_OK = addPanelButton(QStringLiteral("Btn_OK"), 133);
    Btn_OK->setGlyph(QStringLiteral("ok"));
    connect(Btn_OK, &ImageButton::clicked, this, &QDialog::accept);
    Btn_Cancel = addPanelButton(QStringLiteral("Btn_Cancel"), 251);
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    connect(Btn_Cancel, &ImageButton::clicked, this, &QDialog::reject);

    setClientSize(377, 351, true);
    // Small enough to shrink, large enough to keep both buttons and some list.
    setMinimumSize(260, 180);
    placeControls();
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(m_context.text(Str::OpenConfigurationTitle));
    DialogLook::setLabelText(L_SW_Desc, m_context.text(Str::OpenConfigurationSubtitle));
    DialogLook::setLabelText(Label1, m_context.text(Str::ListOfConfigurations));
    Btn_OK->setText(m_context.text(Str::OpenConfigurationOk));
    Btn_Cancel->setText(m_context.text(Str::OpenConfigurationCancel));
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    FormShow();
    DialogFrame::showEvent(event);
}

void TFOpenConf::FormShow()
{
    QStringList names = Configurations::Load_Existing_Configuration(m_context.projectsDir());
    if (names != SL || ListBox1->count() != SL.size()) {
        SL = std::move(names);
        ListBox1->clear();
        ListBox1->addItems(SL);
    } else {
        // The same folders as at the last opening: rebuilding thousands of
        // items would give the same list, so only the view starts over.
        ListBox1->scrollToTop();
        ListBox1->horizontalScrollBar()->setValue(0);
    }

    const QString active = m_context.hasActiveConfiguration() ? m_context.configurationName() : QString();
    int index = Configurations::Search_Open_Conf(SL, active);
    if (index < 0 && !SL.isEmpty())
        index = 0;
    if (index >= 0) {
        ListBox1->setCurrentRow(index);
        m_nameConf = SL[index];
    }
    // Each opening starts at the list, so the arrow keys move from its entry.
    ListBox1->setFocus(Qt::OtherFocusReason);
}

void TFOpenConf::ListBox1Click()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (!selected.isEmpty())
        m_nameConf = selected.constFirst()->text();
}

bool TFOpenConf::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the list opens the selected configuration: OK is the default button.
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Btn_OK->click();
            return true;
        }
    }
    if (watched == ListBox1->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showCutName(help->pos(), help->globalPos());
        return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

void TFOpenConf::showCutName(const QPoint &pos, const QPoint &globalPos)
{
    const QModelIndex index = ListBox1->indexAt(pos);
    const QRect row = ListBox1->visualRect(index);
    // The rows share the size of the first one, so a longer name is cut with
    // "…"; a name may also reach past the list's right edge.
    const int needed = index.isValid() ? ListBox1->sizeHintForIndex(index).width() : 0;
    const bool cut = index.isValid() && (needed > row.width() || row.left() + needed > ListBox1->viewport()->width());
    if (cut)
        QToolTip::showText(globalPos, plainToolTip(index.data().toString()), ListBox1->viewport(), row);
    else
        QToolTip::hideText();
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    DialogFrame::resizeEvent(event);
    placeControls();
}

void TFOpenConf::placeControls()
{
    const int w = width();
    const int h = height();
    const int panelTop = h - DialogLook::buttonPanelHeight;
    ListBox1->setGeometry(margin, listTop, w - 2 * margin, panelTop - listGapAbovePanel - listTop);
    Btn_OK->move(w - okFromRight, Btn_OK->y());
    Btn_Cancel->move(w - cancelFromRight, Btn_Cancel->y());
}
