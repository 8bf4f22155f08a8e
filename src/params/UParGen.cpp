/*
 * Runs the dialog that edits the communication parameters of the current configuration. Creating a
 * control also records it in m_bindings together with the parameter field it edits; showValues and
 * values() walk that list to move whole parameter sets into the controls and back, using the
 * element table of ParGenDocument for the texts. Showing the dialog loads the file, and OK checks
 * the entries, takes the writer lock, saves and closes. The two groups can be collapsed; their
 * state feeds layoutFor, and Move_GroupBoxs places everything from its result. Is_Change decides
 * whether leaving without saving asks first, so it is cleared after the program itself has filled
 * the controls.
 */
#include "UParGen.h"

#include "ParGenAssignment.h"
#include "StationNameEdit.h"
#include "common/ImageButton.h"
#include "common/Prompter.h"
#include "common/ScreenFit.h"
#include "common/XmlTextValidator.h"
#include "context/AppContext.h"
#include "context/WriterLock.h"
#include "lang/StringIds.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <array>

namespace {

using V = ParGenValues;

constexpr int groupLeft = 8;
constexpr int groupWidth = 296;
// The top of the scroll area in the dialog. Positions from layoutFor are dialog coordinates, so
// this is subtracted for what stands inside the area.
constexpr int profinetTop = 70;
constexpr int groupGap = 6;
constexpr int collapsedHeight = 26;
constexpr int groupBottomMargin = 15;
constexpr int editHeight = 21;
constexpr int listHeight = 22;
constexpr int checkBoxHeight = 17;
// The lowest control of each group: its bottom edge sets the expanded height.
constexpr int bytesOutTop = 310;
constexpr int readInputRegistersTop = 194;
constexpr int buttonsGap = 13;
// Counted from the bottom of the lower group, so it takes in the gap of 13 and the button height
// of 28, which leaves 13 below the buttons.
constexpr int clientBottomMargin = 54;
constexpr int okLeft = 68;
constexpr int cancelLeft = 192;
constexpr QSize buttonSize(112, 28);
// The columns are 66 apart: a field from 16 to 76, its dot at 77, the next field at 82. The last
// one ends at 274, level with the 192 wide fields that start at 82.
constexpr int addressLefts[] = {16, 82, 148, 214};
constexpr int dotLefts[] = {77, 143, 209};
constexpr int addressWidth = 60;

// What the entries hold before the first opening.
ParGenValues creationValues()
{
    ParGenValues values;
    values.bytesIn = values.bytesOut = values.slaveId = QStringLiteral("0");
    return values;
}

// Gives the form ParGenDocument::setText expects: a list yields its index, not the visible entry,
// and a check box "1" or "0".
QString controlText(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *list = qobject_cast<const QComboBox *>(control))
        return QString::number(list->currentIndex());
    const auto *box = qobject_cast<const QCheckBox *>(control);
    return box && box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The counterpart of controlText. Setting a line edit or a list emits the change signals that are
// connected to On_Change, so a caller that shows loaded values has to clear Is_Change afterwards.
// QLineEdit does not run its validator on setText, but it does cut the text to maxLength.
void showText(QWidget *control, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *list = qobject_cast<QComboBox *>(control))
        list->setCurrentIndex(text.toInt());
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(text == QLatin1String("1"));
}

ImageButton *addGlyphButton(QWidget *parent, const QString &name, const QString &glyph)
{
    auto *button = new ImageButton(parent);
    button->setObjectName(name);
    button->setGlyph(glyph);
    // The collapse and the expand button of a group share this spot, so just one of them may be
    // visible at a time.
    button->setGeometry(280, 10, 11, 11);
    return button;
}

} // namespace

// With both groups expanded, PROFINET is 310 + 21 + 15 = 346 high, Modbus starts at 70 + 346 + 6 =
// 422 and is 194 + 17 + 15 = 226 high, so it ends at 648; the buttons go to 661 and the client
// height is 702. With both collapsed the groups are 26 high, the buttons go to 141 and the client
// height is 182. The screen is not considered here; Move_GroupBoxs does that.
TFParGen::Layout TFParGen::layoutFor(bool profinetExpanded, bool modbusExpanded)
{
    Layout layout{};
    layout.profinetHeight = profinetExpanded ? bytesOutTop + editHeight + groupBottomMargin : collapsedHeight;
    layout.modbusTop = profinetTop + layout.profinetHeight + groupGap;
    layout.modbusHeight = modbusExpanded ? readInputRegistersTop + checkBoxHeight + groupBottomMargin : collapsedHeight;
    const int modbusBottom = layout.modbusTop + layout.modbusHeight;
    layout.buttonsTop = modbusBottom + buttonsGap;
    layout.clientHeight = modbusBottom + clientBottomMargin;
    return layout;
}

TFParGen::TFParGen(AppContext &context, Prompter &prompter, QWidget *parent)
    : DialogFrame(context, prompter, parent)
{
    FormCreate();
}

// The order matters: the tab chain needs the bindings and both buttons, and the layout and the
// captions use widgets created before them.
void TFParGen::FormCreate()
{
    setObjectName(QStringLiteral("FParGen"));
    openCentredOnScreen();
    // The buttons stand right below the groups instead.
    P_Buttons->hide();
    m_groupsArea = new QScrollArea(this);
    m_groupsArea->setObjectName(QStringLiteral("groupsArea"));
    m_groupsArea->setFrameShape(QFrame::NoFrame);
    m_groupsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groupsArea->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. The area does not resize it by itself, so Move_GroupBoxs sets its size.
    m_groupsContent = new QWidget;
    m_groupsContent->setObjectName(QStringLiteral("groupsContent"));
    m_groupsArea->setWidget(m_groupsContent);
    createProfinetGroup();
    createModbusGroup();

    Btn_OK = new ImageButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGlyph(QStringLiteral("ok"));
    Btn_OK->resize(buttonSize);
    connect(Btn_OK, &ImageButton::clicked, this, &TFParGen::Btn_OK_Click);
    Btn_Cancel = new ImageButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGlyph(QStringLiteral("cancel"));
    Btn_Cancel->resize(buttonSize);
    connect(Btn_Cancel, &ImageButton::clicked, this, &TFParGen::Btn_Cancel_Click);

    showValues(creationValues());
    // Filling the controls has just emitted their change signals; that was no edit by the user.
    Is_Change = false;
    setTabChain();
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::createProfinetGroup()
{
    GB_PROFINET = new QGroupBox(m_groupsContent);
    GB_PROFINET->setObjectName(QStringLiteral("GB_PROFINET"));
    QWidget *g = GB_PROFINET;

    L_PROFINET_IP_Add = DialogLook::addLabel(g, QStringLiteral("L_PROFINET_IP_Add"), 16, 24);
    // The rows are created in the order address, mask, gateway, and m_addressChain keeps that
    // order. KeyPress relies on it to move from one row to the next.
    addAddressRow(g, QStringLiteral("IP"), 43, {&V::ip1, &V::ip2, &V::ip3, &V::ip4});
    L_PROFINET_Subnet_Mask = DialogLook::addLabel(g, QStringLiteral("L_PROFINET_Subnet_Mask"), 16, 79);
    addAddressRow(g, QStringLiteral("SM"), 98, {&V::subnetMask1, &V::subnetMask2, &V::subnetMask3, &V::subnetMask4});
    CB_EN_GAT = addCheckBox(g, QStringLiteral("CB_EN_GAT"), 16, 134, 97, &V::gatewayEnabled);
    addAddressRow(g, QStringLiteral("GAT"), 154, {&V::gateway1, &V::gateway2, &V::gateway3, &V::gateway4});
    // At this point the chain holds just the twelve octet fields. The station name is not filtered
    // here, so a "." can be typed into it.
    for (QLineEdit *edit : m_addressChain)
        edit->installEventFilter(this);

    L_PROFINET_Port = DialogLook::addLabel(g, QStringLiteral("L_PROFINET_Port"), 16, 191);
    // Bound to monostate, so showValues fills in the fixed port, while values() reads the text and
    // setText ignores it.
    E_PORT = addEdit(g, QStringLiteral("E_PORT"), 82, 188, 192, std::monostate());
    E_PORT->setEnabled(false);

    L_PROFINET_Name_Station = DialogLook::addLabel(g, QStringLiteral("L_PROFINET_Name_Station"), 16, 223);
    // Goes through bindEdit directly because addEdit would create a plain QLineEdit. Typing stops
    // at typedLimit, 31, but bindEdit allows 240, so a longer name from a file is still shown
    // whole.
    E_Profinet_Name_Station = new StationNameEdit(g);
    bindEdit(E_Profinet_Name_Station, QStringLiteral("E_Profinet_Name_Station"), 16, 242, 258, &V::stationName);

    L_PROFINET_Byte_IN = DialogLook::addLabel(g, QStringLiteral("L_PROFINET_Byte_IN"), 16, 279);
    addEdit(g, QStringLiteral("E_NB_IN_PROFINET"), 147, 276, 126, &V::bytesIn);
    L_PROFINET_Byte_OUT = DialogLook::addLabel(g, QStringLiteral("L_PROFINET_Byte_OUT"), 16, 313);
    addEdit(g, QStringLiteral("E_NB_OUT_PROFINET"), 147, bytesOutTop, 126, &V::bytesOut);

    Btn_PROFINET_Collapse = addGlyphButton(g, QStringLiteral("Btn_PROFINET_Collapse"), QStringLiteral("collapse"));
    Btn_PROFINET_Expande = addGlyphButton(g, QStringLiteral("Btn_PROFINET_Expande"), QStringLiteral("expand"));
    connect(Btn_PROFINET_Collapse, &ImageButton::clicked, this, [this] { Btn_GB_Collapse(GB_PROFINET); });
    connect(Btn_PROFINET_Expande, &ImageButton::clicked, this, [this] { Btn_GB_Expande(GB_PROFINET); });
}

// The list boxes are filled from the same lists that the element table refers to, so the index of
// a box is the index that gets saved.
void TFParGen::createModbusGroup()
{
    GB_Modbus_Slave = new QGroupBox(m_groupsContent);
    GB_Modbus_Slave->setObjectName(QStringLiteral("GB_Modbus_Slave"));
    QWidget *g = GB_Modbus_Slave;

    L_ModSlave_Serial = DialogLook::addLabel(g, QStringLiteral("L_ModSlave_Serial"), 16, 24);
    CB_Serial_Modbus_Slave =
        addList(g, QStringLiteral("CB_Serial_Modbus_Slave"), 82, 21, ParGenDocument::serialList(), &V::serial);
    L_ModSlave_Baud = DialogLook::addLabel(g, QStringLiteral("L_ModSlave_Baud"), 16, 58);
    addList(g, QStringLiteral("CB_Baud_Modbus_Slave"), 82, 55, ParGenDocument::baudList(), &V::baudRate);
    L_ModSlave_Par = DialogLook::addLabel(g, QStringLiteral("L_ModSlave_Par"), 16, 92);
    addList(g, QStringLiteral("CB_Par_Modbus_Slave"), 82, 89, ParGenDocument::parityList(), &V::parity);
    L_ModSlave_StopBits = DialogLook::addLabel(g, QStringLiteral("L_ModSlave_StopBits"), 16, 126);
    addList(g, QStringLiteral("CB_Stop_Modbus_Slave"), 82, 123, ParGenDocument::stopBitsList(), &V::stopBits);
    L_ModSlave_IDDev = DialogLook::addLabel(g, QStringLiteral("L_ModSlave_IDDev"), 16, 160);
    addEdit(g, QStringLiteral("E_ID_Modbus_Slave"), 82, 157, 192, &V::slaveId);
    CB_Read_IR = addCheckBox(g, QStringLiteral("CB_Read_IR"), 16, readInputRegistersTop, 261, &V::readInputRegisters);

    Btn_Modbus_Slave_Collapse =
        addGlyphButton(g, QStringLiteral("Btn_Modbus_Slave_Collapse"), QStringLiteral("collapse"));
    Btn_Modbus_Slave_Expande = addGlyphButton(g, QStringLiteral("Btn_Modbus_Slave_Expande"), QStringLiteral("expand"));
    connect(Btn_Modbus_Slave_Collapse, &ImageButton::clicked, this, [this] { Btn_GB_Collapse(GB_Modbus_Slave); });
    connect(Btn_Modbus_Slave_Expande, &ImageButton::clicked, this, [this] { Btn_GB_Expande(GB_Modbus_Slave); });
}

QLineEdit *TFParGen::addEdit(QWidget *parent, const QString &name, int left, int top, int width,
                             ParGenDocument::Field field)
{
    return bindEdit(new QLineEdit(parent), name, left, top, width, field);
}

// Whatever is bound here is loaded, saved and reached by Tab, the last in the order of these calls
// within a group. The field must have a row in ParGenDocument::elements(), because elementOf has
// no answer for others.
QLineEdit *TFParGen::bindEdit(QLineEdit *edit, const QString &name, int left, int top, int width,
                              ParGenDocument::Field field)
{
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, editHeight);
    m_bindings.push_back({field, edit});
    // The edit is the validator's parent and deletes it; setValidator alone does not take
    // ownership.
    edit->setValidator(new XmlTextValidator(edit));
    // What the command line and the import refuse, so that every reader takes the file back.
    edit->setMaxLength(ParGenAssignment::maxValueLength);
    connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    return edit;
}

QComboBox *TFParGen::addList(QWidget *parent, const QString &name, int left, int top, const QStringList &entries,
                             int ParGenValues::*field)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(left, top, 192, listHeight);
    list->addItems(entries);
    m_bindings.push_back({field, list});
    // For the wheel: eventFilter keeps it from changing a list that does not have the focus.
    list->installEventFilter(this);
    // Connected after addItems, because the first item added to an empty box moves the index from
    // -1 to 0 and would already count as a change.
    connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    return list;
}

QCheckBox *TFParGen::addCheckBox(QWidget *parent, const QString &name, int left, int top, int width,
                                 bool ParGenValues::*field)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(left, top, width, checkBoxHeight);
    m_bindings.push_back({field, box});
    // QCheckBox emits clicked for the user's action and not for setChecked, so values shown by the
    // program do not reach On_Change from here.
    connect(box, &QCheckBox::clicked, this, &TFParGen::On_Change);
    return box;
}

// Expects exactly four fields: addressLefts has four columns and the dots are drawn for three
// gaps. For the role "IP" the first field becomes "E_IP1" at left 16 and the second dot "dot_IP2"
// at left 143.
void TFParGen::addAddressRow(QWidget *parent, const QString &role, int top,
                             std::initializer_list<QString ParGenValues::*> fields)
{
    int column = 0;
    for (QString V::*field : fields) {
        m_addressChain.push_back(addEdit(parent, QStringLiteral("E_%1%2").arg(role).arg(column + 1),
                                         addressLefts[column], top, addressWidth, field));
        ++column;
    }
    // The dots between the octets stand 3 pixels lower than the fields.
    for (int i = 0; i < 3; ++i) {
        QLabel *dot =
            DialogLook::addLabel(parent, QStringLiteral("dot_%1%2").arg(role).arg(i + 1), dotLefts[i], top + 3);
        DialogLook::setLabelText(dot, QStringLiteral("."));
    }
}

// Runs once, after the controls exist. The glyph buttons are not in m_bindings, so they are put in
// front of their group's fields by hand.
void TFParGen::setTabChain()
{
    // Reading order: each group's collapse button in its top edge, then its
    // fields row by row, then the buttons below the groups.
    const std::pair<QGroupBox *, std::array<ImageButton *, 2>> groups[] = {
        {GB_PROFINET, {Btn_PROFINET_Collapse, Btn_PROFINET_Expande}},
        {GB_Modbus_Slave, {Btn_Modbus_Slave_Collapse, Btn_Modbus_Slave_Expande}}};
    for (const auto &[group, buttons] : groups) {
        // Both buttons go in, since either may be the one shown later; Tab passes over the hidden
        // one.
        m_tabChain.insert(m_tabChain.end(), buttons.begin(), buttons.end());
        for (const Binding &binding : m_bindings) {
            if (binding.control->parentWidget() == group)
                m_tabChain.push_back(binding.control);
        }
    }
    m_tabChain.push_back(Btn_OK);
    m_tabChain.push_back(Btn_Cancel);
    // setTabOrder links two widgets at a time, so the chain is laid pair by pair from the front.
    for (std::size_t i = 1; i < m_tabChain.size(); ++i)
        setTabOrder(m_tabChain[i - 1], m_tabChain[i]);
}

// Sets captions and hints but not the list entries, which are the same in every language. The
// widgets must exist before the call.
void TFParGen::Set_Lang()
{
    const AppContext &c = m_context;
    setWindowTitle(c.text(Str::SetCommunicationTitle));
    DialogLook::setLabelText(L_SW_Desc, c.text(Str::SetCommunicationSubtitle));
    GB_PROFINET->setTitle(c.text(Str::ProfinetGroup));
    DialogLook::setLabelText(L_PROFINET_IP_Add, c.text(Str::IpAddress));
    DialogLook::setLabelText(L_PROFINET_Subnet_Mask, c.text(Str::SubnetMask));
    CB_EN_GAT->setText(c.text(Str::Gateway));
    DialogLook::setLabelText(L_PROFINET_Port, c.text(Str::Port));
    DialogLook::setLabelText(L_PROFINET_Name_Station, c.text(Str::NameOfStation));
    DialogLook::setLabelText(L_PROFINET_Byte_IN, c.text(Str::BytesIn));
    DialogLook::setLabelText(L_PROFINET_Byte_OUT, c.text(Str::BytesOut));
    GB_Modbus_Slave->setTitle(c.text(Str::ModbusSlaveGroup));
    DialogLook::setLabelText(L_ModSlave_Serial, c.text(Str::Serial));
    DialogLook::setLabelText(L_ModSlave_Baud, c.text(Str::Baudrate));
    DialogLook::setLabelText(L_ModSlave_Par, c.text(Str::Parity));
    DialogLook::setLabelText(L_ModSlave_StopBits, c.text(Str::StopBits));
    DialogLook::setLabelText(L_ModSlave_IDDev, c.text(Str::IdDevice));
    CB_Read_IR->setText(c.text(Str::ReadInputRegisters));
    Btn_OK->setText(c.text(Str::SetCommunicationOk));
    Btn_Cancel->setText(c.text(Str::SetCommunicationCancel));
    for (ImageButton *button : {Btn_PROFINET_Collapse, Btn_Modbus_Slave_Collapse})
        button->setHint(c.text(Str::CollapseTip));
    for (ImageButton *button : {Btn_PROFINET_Expande, Btn_Modbus_Slave_Expande})
        button->setHint(c.text(Str::ExpandTip));
}

// Brings the buttons in line with the two flags: an expanded group offers collapse, a collapsed
// one expand. Call it after a flag has changed.
void TFParGen::Collapse_Expand_Creation()
{
    Btn_PROFINET_Collapse->setVisible(GB_PROFINET_Visible);
    Btn_PROFINET_Expande->setVisible(!GB_PROFINET_Visible);
    Btn_Modbus_Slave_Collapse->setVisible(GB_Modbus_Slave_Visible);
    Btn_Modbus_Slave_Expande->setVisible(!GB_Modbus_Slave_Visible);
}

// Places everything anew from the two flags, so it can be repeated at any time. If the expanded
// layout needs 702 and ScreenFit allows 600, `lost` is 102: the scroll area shrinks from 578 to
// 476 and the buttons move from 661 up to 559, still 13 below the area.
void TFParGen::Move_GroupBoxs()
{
    const Layout layout = layoutFor(GB_PROFINET_Visible, GB_Modbus_Slave_Visible);
    // The groups stand in the scroll area at the dialog's coordinates less its top.
    GB_PROFINET->setGeometry(groupLeft, 0, groupWidth, layout.profinetHeight);
    GB_PROFINET->show();
    // With PROFINET expanded this is 422 - 70 = 352, which is 6 below its bottom edge at 346.
    GB_Modbus_Slave->setGeometry(groupLeft, layout.modbusTop - profinetTop, groupWidth, layout.modbusHeight);
    GB_Modbus_Slave->show();
    const int groupsHeight = layout.modbusTop + layout.modbusHeight - profinetTop;
    // Keeps the full height even when the area gets less; the difference is what can be scrolled.
    m_groupsContent->resize(clientWidth, groupsHeight);

    // Where the screen is too low, the groups give up height and scroll, so that
    // OK and Cancel stay on the screen.
    const int frameHeight = frameGeometry().height() - height();
    // frameHeight is what the window manager adds above and below. It can still be 0 before the
    // window has been framed, which is why FormActivate lays out again.
    const int clientHeight = ScreenFit::clientHeight(layout.clientHeight, frameHeight, screen()->availableGeometry());
    const int lost = layout.clientHeight - clientHeight;
    const bool scrolls = lost > 0;
    m_groupsArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The dialog grows by the width of the scroll bar, so the bar stands beside the groups instead
    // of covering their right edge.
    const int width = clientWidth + (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    m_groupsArea->setGeometry(0, profinetTop, width, groupsHeight - lost);
    Btn_OK->move(okLeft, layout.buttonsTop - lost);
    Btn_Cancel->move(cancelLeft, layout.buttonsTop - lost);
    setClientSize(width, clientHeight);
}

// Changes the position and not the size, so it comes after Move_GroupBoxs, which may have changed
// the height.
void TFParGen::keepOnScreen() { move(ScreenFit::placeWithin(frameGeometry(), screen()->availableGeometry())); }

void TFParGen::Btn_GB_Collapse(QGroupBox *group) { setExpanded(group, false); }

void TFParGen::Btn_GB_Expande(QGroupBox *group) { setExpanded(group, true); }

void TFParGen::setExpanded(QGroupBox *group, bool expanded)
{
    const bool profinet = group == GB_PROFINET;
    ImageButton *collapse = profinet ? Btn_PROFINET_Collapse : Btn_Modbus_Slave_Collapse;
    ImageButton *expand = profinet ? Btn_PROFINET_Expande : Btn_Modbus_Slave_Expande;
    // Asked before anything is hidden, because hiding the focused button moves the focus
    // elsewhere.
    const bool keyboardAtButton = collapse->hasFocus() || expand->hasFocus();
    // The first row would show inside the caption strip of a collapsed group, and
    // the rows below it, cut off, must not take the focus unseen.
    for (QWidget *control : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The two buttons are left out here; Collapse_Expand_Creation shows the right one from the
        // flag set below. Hidden controls keep their contents, so a collapsed group is still
        // checked and saved.
        if (control != collapse && control != expand)
            control->setVisible(expanded);
    }
    (profinet ? GB_PROFINET_Visible : GB_Modbus_Slave_Visible) = expanded;
    // Needs the new flag, as does the layout after it.
    Collapse_Expand_Creation();
    Move_GroupBoxs();
    keepOnScreen();
    // The one shown in its place keeps the focus, so Enter undoes the step.
    if (keyboardAtButton)
        (expanded ? collapse : expand)->setFocus(Qt::OtherFocusReason);
}

// Goes through the document text of each field, so one loop serves edits, lists and check boxes.
void TFParGen::showValues(const ParGenValues &values)
{
    for (const Binding &binding : m_bindings)
        showText(binding.control, ParGenDocument::text(values, ParGenDocument::elementOf(binding.field)));
}

// Starts from the initial values and overwrites them from the controls. A parameter added without
// a control would thus be saved with its initial value and not with the one in the loaded file.
ParGenValues TFParGen::values() const
{
    ParGenValues values;
    for (const Binding &binding : m_bindings)
        ParGenDocument::setText(values, ParGenDocument::elementOf(binding.field), controlText(binding.control));
    return values;
}

void TFParGen::showEvent(QShowEvent *event)
{
    // Before the base class handles the event, so the dialog already has its values and its size;
    // the position is corrected last.
    FormShow();
    DialogFrame::showEvent(event);
    keepOnScreen();
}

void TFParGen::FormShow()
{
    // A missing file is no failure: load then returns the no-file defaults, which are shown like
    // values that were read.
    const Result<ParGenDocument::Loaded> loaded = ParGenDocument::load(m_context.parGenPath());
    if (!loaded) {
        // Never the entries of the configuration shown before: OK would write
        // them into this one.
        m_prompter.standardError(this, loaded.error());
        showValues(ParGenValues());
    } else {
        showValues(loaded->values);
    }
    // Has to follow showValues, whose signals count as changes.
    Is_Change = false;
    Move_GroupBoxs();
    focusFirstField();
}

void TFParGen::focusFirstField()
{
    // Each opening starts at the first field, not where the last one ended.
    const auto isGlyphButton = [this](const QWidget *control) {
        return control == Btn_PROFINET_Collapse || control == Btn_PROFINET_Expande
            || control == Btn_Modbus_Slave_Collapse || control == Btn_Modbus_Slave_Expande;
    };
    // isVisibleTo asks whether a control would show once the dialog does, so the fields of a
    // collapsed group are passed over. With both groups collapsed, the first match is Btn_OK.
    const auto field = std::find_if(m_tabChain.begin(), m_tabChain.end(), [&](const QWidget *control) {
        return !isGlyphButton(control) && control->isVisibleTo(this) && control->isEnabled();
    });
    if (field != m_tabChain.end()) {
        (*field)->setFocus(Qt::OtherFocusReason);
        // Setting the focus from code does not scroll the area, so the field is brought into view
        // explicitly.
        m_groupsArea->ensureWidgetVisible(*field);
    }
}

void TFParGen::changeEvent(QEvent *event)
{
    // The event also comes when the window loses activation, hence the isActiveWindow test that
    // follows.
    DialogFrame::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFParGen::FormActivate()
{
    // The window manager may have framed the window since it was laid out.
    Move_GroupBoxs();
    keepOnScreen();
}

void TFParGen::keyPressEvent(QKeyEvent *event)
{
    // Neither Enter nor Escape closes this dialog.
    if (event->matches(QKeySequence::Cancel)) {
        // Passed on, the key would make QDialog call reject(), which closes without the question
        // of mayDiscardChanges.
        event->accept();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

// Handles two cases and leaves the rest to the base class: the wheel over a list without the
// focus, and a "." typed into an address field. Returning true ends the event, so the control
// itself does not see it.
bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox *>(watched)
        && !static_cast<QWidget *>(watched)->hasFocus()) {
        // The wheel scrolls the groups past a list; it changes only the list
        // that shows the focus.
        QCoreApplication::sendEvent(m_groupsArea->verticalScrollBar(), event);
        return true;
    }
    // Compares the typed text rather than the key code, so any key that produces a "." counts.
    // Lists are excluded because they are filtered just for the wheel.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")
        && !qobject_cast<QComboBox *>(watched))
        return KeyPress(static_cast<QWidget *>(watched));
    return DialogFrame::eventFilter(watched, event);
}

bool TFParGen::KeyPress(QWidget *edit)
{
    const auto current = std::find(m_addressChain.begin(), m_addressChain.end(), edit);
    if (current != m_addressChain.end() && current + 1 != m_addressChain.end()) {
        QLineEdit *next = *(current + 1);
        if (next->isVisible() && next->isEnabled()) {
            // With the Tab reason QLineEdit selects its whole text, so the next digits replace the
            // old octet instead of being added to it.
            next->setFocus(Qt::TabFocusReason);
            m_groupsArea->ensureWidgetVisible(next);
        }
    }
    return true; // the "." itself never reaches the field
}

// Each failure returns before accept(), so the dialog stays open with the entries as they are. The
// check comes first, so neither the lock nor the file is touched for entries that fail it.
void TFParGen::Btn_OK_Click()
{
    if (!Controllo_Dati())
        return;
    // Only for the save: another program may write into the folder while the dialog is open.
    const Result<WriterLock> lock = WriterLock::take(m_context.appDir());
    // The lock lives in the local `lock` until the method returns, which covers the save below.
    if (!lock) {
        m_prompter.error(this, lock.error());
        return;
    }
    const Result<void> written = ParGenDocument::save(m_context.parGenPath(), values());
    if (!written) {
        m_prompter.standardError(this, written.error());
        return;
    }
    accept();
}

void TFParGen::Btn_Cancel_Click()
{
    if (mayDiscardChanges())
        reject();
}

// A dialog that is not visible closes without asking. Otherwise a refusal ignores the event, and
// the window stays open.
void TFParGen::closeEvent(QCloseEvent *event)
{
    // The close box and Alt+F4 drop the entries as Cancel does, so they ask as it does.
    if (!isVisible() || mayDiscardChanges())
        DialogFrame::closeEvent(event);
    else
        event->ignore();
}

bool TFParGen::mayDiscardChanges()
{
    // The question appears only after a change; without one, the left side already answers true.
    return !Is_Change || m_prompter.question(this, m_context.text(Str::ExitWithoutSaving));
}

// Checks what the controls hold now and reports just the first failure, in the order of the rules.
// A gateway octet of 300 passes while the gateway box is off and is reported once it is on.
bool TFParGen::Controllo_Dati()
{
    const std::optional<ParGenDocument::Check> failure = ParGenDocument::firstFailedCheck(values());
    if (failure)
        m_prompter.error(this, m_context.text(ParGenDocument::messageOf(*failure)));
    return !failure;
}
