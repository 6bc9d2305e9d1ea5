#include "app/window/TForm1.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <cstdio>

#include "app/core/settings_file.h"
#include "app/error_box.h"
#include "app/window/balance_entry.h"
#include "app/window/confirmation_panels.h"
#include "app/window/message_log.h"
#include "app/window/readouts.h"
#include "app/window/recorder.h"
#include "app/window/work_folder.h"
#include "common/ui/on_screen.h"

TForm1* Form1 = nullptr;

namespace {

const char* const WindowCaption = QT_TRANSLATE_NOOP("TForm1", "Quovera ver. 1.0");

QFont fontOf(const QStringList& families, int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont arial(int pixelHeight, bool bold) {
    return fontOf({"Arial", "Liberation Sans"}, pixelHeight, bold);
}

QFont sansSerif(int pixelHeight, bool bold) {
    return fontOf({"MS Sans Serif", "Liberation Sans", "Arial"}, pixelHeight, bold);
}

// The layout was drawn for Arial's metrics, which Liberation Sans has. In a wider font (where
// neither is installed) a text is made smaller, a pixel at a time, until it fits its room.
QFont fittedFont(QFont font, const QString& text, int room) {
    const int smallestPixelSize = 8;
    while (font.pixelSize() > smallestPixelSize &&
           QFontMetrics(font).horizontalAdvance(text) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

template <typename Control>
Control* place(Control* control, int left, int top, int width, int height) {
    control->setGeometry(left, top, width, height);
    return control;
}

// A caption whose room ends at `right`, the control it names or the edge of its panel, and a few
// pixels before it.
QLabel* label(QWidget* parent, const QString& text, int left, int top, const QFont& font,
              int right) {
    const int gap = 4;
    auto* control = new QLabel(text, parent);
    control->setFont(fittedFont(font, text, right - gap - left));
    control->move(left, top);
    control->adjustSize();  // labels are sized to their text
    return control;
}

// The layout the selector shows at the start fits its edit field.
void fitShownLayout(QComboBox* selector) {
    QStyleOptionComboBox option;
    option.initFrom(selector);
    option.editable = true;
    const QRect field = selector->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, selector);
    selector->setFont(fittedFont(selector->font(), selector->currentText(), field.width()));
}

QPushButton* button(QWidget* parent, const QString& text, int left, int top, int width,
                    int height) {
    return place(new QPushButton(text, parent), left, top, width, height);
}

QLineEdit* edit(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    return place(new QLineEdit(text, parent), left, top, width, height);
}

// Black, lime, right-aligned, sunken; never takes the focus.
TReadout* readout(QWidget* parent, const QString& accessibleName, int left, int top) {
    auto* control = place(new TReadout(QString::fromUtf8("- "), parent), left, top, 137, 36);
    control->setFont(arial(27, true));
    control->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    control->setPalette(palette);
    control->setFocusPolicy(Qt::NoFocus);
    control->setAccessibleName(accessibleName);
    return control;
}

QFrame* panel(QWidget* parent, int left, int top, int width, int height) {
    auto* control = place(new QuestionPanel(parent), left, top, width, height);
    control->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, Qt::red);
    control->setPalette(palette);
    control->hide();
    return control;
}

}  // namespace

TForm1::TForm1() {
    Form1 = this;
    startFolderNotice_ = leaveUnwritableStartFolder();  // before the lists show the folder
    createControls();
    setTabOrder();
    wireEvents();
    FormCreate();
    addBalanceViewEntry(*this);
}

void TForm1::createControls() {
    setWindowTitle(tr(WindowCaption));
    move(221, 135);
    // The outer size is 781 x 600; Qt sizes the inside, without the frame's title and borders.
    const QSize layoutSize(773, 566);
    resize(layoutSize);
    setFont(sansSerif(11, false));
    createSheet(layoutSize);
    createReadouts();
    Memo1 = place(new QPlainTextEdit(QString::fromUtf8("Memo1"), sheet_), 16, 368, 369, 193);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(tr("zprávy"));
    createRecordingGroup();
    createInstrumentGroup();
    createPanels();
    Timer1 = new QTimer(this);
    Timer1->setInterval(NoReadingAfter);
    Timer1->start();
}

// The controls lie on a sheet of the layout's size. On a screen too small for it (a high scaling
// on a small screen) the window is smaller and the sheet scrolls in it, so that every control
// stays in reach; elsewhere the window shows the sheet whole, without scroll bars.
void TForm1::createSheet(QSize layoutSize) {
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);  // the controls alone take the focus, in their order
    sheet_ = new QWidget;
    sheet_->setFixedSize(layoutSize);
    scroller->setWidget(sheet_);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroller);
}

void TForm1::createReadouts() {
    Label1 = label(sheet_, tr("tlak"), 8, 112, arial(27, true), 72);
    Label2 = label(sheet_, tr("dif."), 104, 168, arial(24, false), 144);
    Label3 = label(sheet_, tr("otáčky"), 48, 216, arial(27, true), 144);
    Label4 = label(sheet_, tr("teplota"), 48, 264, arial(27, true), 144);
    Label5 = label(sheet_, tr("napětí"), 48, 312, arial(27, true), 144);
    St_tlak_l = readout(sheet_, tr("tlak L", "read-out"), 72, 112);
    St_tlak_r = readout(sheet_, tr("tlak P", "read-out"), 224, 112);
    St_tlak_dif = readout(sheet_, tr("dif.", "read-out"), 144, 160);
    St_otacky = readout(sheet_, tr("otáčky", "read-out"), 144, 216);
    St_teplota = readout(sheet_, tr("teplota", "read-out"), 144, 264);
    St_napeti = readout(sheet_, tr("napětí", "read-out"), 144, 312);
}

void TForm1::createRecordingGroup() {
    GroupBox1 = place(new QGroupBox(tr("záznam"), sheet_), 408, 104, 353, 457);
    DirectoryListBox1 = place(new TDirectoryListBox(GroupBox1), 40, 48, 289, 105);
    FileListBox1 = place(new TFileListBox(GroupBox1), 40, 160, 289, 113);
    FileListBox1->setDirectory(DirectoryListBox1->directory());
    DirectoryListBox1->setAccessibleName(tr("adresáře"));
    FileListBox1->setAccessibleName(tr("soubory"));
    Ed_jmeno_souboru = edit(GroupBox1, QString::fromUtf8("QVzaznam.txt"), 40, 280, 289, 21);
    DriveComboBox1 = place(new TDriveComboBox(GroupBox1), 40, 24, 289, 19);
    Tl_spustit_zaznam = button(GroupBox1, tr("Spustit záznam"), 48, 360, 121, 33);
    Tl_zastavit_zaznam = button(GroupBox1, tr("Zastavit záznam"), 184, 360, 121, 33);
    Tl_zastavit_zaznam->setEnabled(false);
    Ed_pozn = edit(GroupBox1, QString(), 120, 328, 209, 21);
    Label6 = label(GroupBox1, tr("poznámka:"), 40, 328, sansSerif(13, true), 120);
    Label6->setBuddy(Ed_pozn);
    Tl_zobrazit = button(GroupBox1, tr("Zobrazit"), 48, 408, 121, 33);
    ComboBox1 = place(new QComboBox(GroupBox1), 192, 416, 129, 21);
    ComboBox1->setEditable(true);
    ComboBox1->addItems({tr("osa x = čas  multiplot"), tr("osa x = otáčky multiplot"),
                         tr("osa x = čas"), tr("osa x = otáčky")});
    ComboBox1->setCurrentIndex(0);
    fitShownLayout(ComboBox1);
    ComboBox1->setAccessibleName(tr("zobrazení"));
    Ed_jmeno_souboru->setAccessibleName(tr("jméno souboru"));
}

void TForm1::createInstrumentGroup() {
    GroupBox2 = place(new QGroupBox(this), 16, 16, 745, 73);
    Tl_hledat_port = button(GroupBox2, tr("Hledat port"), 32, 24, 105, 33);
    Tl_kalibrace_nuly = button(GroupBox2, tr("Kalibrace nuly"), 176, 24, 105, 33);
    Tl_reset = button(GroupBox2, tr("Reset"), 312, 24, 105, 33);
    Label7 = label(GroupBox2, tr("prům. okno"), 448, 32, sansSerif(13, true), 528);
    Ed_pn = edit(GroupBox2, QString(), 528, 32, 49, 21);
    Label7->setBuddy(Ed_pn);
    Tl_nastavit = button(GroupBox2, tr("Nastavit"), 592, 24, 57, 33);
    Tl_cist = button(GroupBox2, tr("Číst"), 656, 24, 57, 33);
}

void TForm1::createPanels() {
    Panel1 = panel(sheet_, 296, 264, 241, 113);
    Tl_ano = button(Panel1, tr("ANO"), 24, 72, 89, 25);
    Tl_ne = button(Panel1, tr("NE"), 136, 72, 81, 25);
    // A panel's texts end before its sunken frame.
    const int panelInside = 239;
    Label8 =
        label(Panel1, tr("Soubor existuje. Přepsat?"), 16, 24, sansSerif(21, false), panelInside);
    Panel2 = panel(sheet_, 304, 272, 241, 137);
    Label9 =
        label(Panel2, tr("Prům. okno je příliš dlouhé"), 8, 24, sansSerif(21, false), panelInside);
    Tl_ano1 = button(Panel2, tr("ANO"), 24, 96, 89, 25);
    Tl_ne1 = button(Panel2, tr("NE"), 136, 96, 81, 25);
    Label10 = label(Panel2, tr("doporučená hodnota pro záznam je 330 vz. "), 16, 48,
                    sansSerif(11, false), panelInside);
    Label11 = label(Panel2, tr("Upravit?"), 80, 64, sansSerif(21, false), panelInside);
    Panel1->setAccessibleName(Label8->text());
    Panel2->setAccessibleName(Label9->text());
    Panel2->setAccessibleDescription(Label10->text() + Label11->text());
    // Enter answers a panel as Space does, on the button that has the focus.
    for (QPushButton* answer : {Tl_ano, Tl_ne, Tl_ano1, Tl_ne1}) {
        answer->setAutoDefault(true);
    }
}

void TForm1::setTabOrder() {
    QWidget* order[] = {Memo1,
                        DirectoryListBox1,
                        FileListBox1,
                        Ed_jmeno_souboru,
                        DriveComboBox1,
                        Tl_spustit_zaznam,
                        Tl_zastavit_zaznam,
                        Ed_pozn,
                        Tl_zobrazit,
                        ComboBox1,
                        Tl_hledat_port,
                        Tl_kalibrace_nuly,
                        Tl_reset,
                        Ed_pn,
                        Tl_nastavit,
                        Tl_cist,
                        Tl_ano,
                        Tl_ne,
                        Tl_ano1,
                        Tl_ne1};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

// An error that the handler does not catch ends it and is shown in the error box.
template <typename Sender, typename Signal>
void TForm1::wire(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] {
        try {
            (this->*handler)();
        } catch (const std::exception& error) {
            showErrorBox(this, shownLine(error.what()));
        }
    });
}

void TForm1::wireEvents() {
    wire(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
    wire(Tl_hledat_port, &QPushButton::clicked, &TForm1::Tl_hledat_portClick);
    wire(Tl_kalibrace_nuly, &QPushButton::clicked, &TForm1::Tl_kalibrace_nulyClick);
    wire(Tl_reset, &QPushButton::clicked, &TForm1::Tl_resetClick);
    wire(Tl_nastavit, &QPushButton::clicked, &TForm1::Tl_nastavitClick);
    wire(Tl_cist, &QPushButton::clicked, &TForm1::Tl_cistClick);
    wire(Tl_spustit_zaznam, &QPushButton::clicked, &TForm1::Tl_spustit_zaznamClick);
    wire(Tl_zastavit_zaznam, &QPushButton::clicked, &TForm1::Tl_zastavit_zaznamClick);
    wire(DriveComboBox1, &TDriveComboBox::changed, &TForm1::DriveComboBox1Change);
    wire(DirectoryListBox1, &TDirectoryListBox::changed, &TForm1::DirectoryListBox1Change);
    wire(FileListBox1, &TFileListBox::clicked, &TForm1::FileListBox1Click);
    wire(Tl_ano, &QPushButton::clicked, &TForm1::Tl_anoClick);
    wire(Tl_ne, &QPushButton::clicked, &TForm1::Tl_neClick);
    wire(Tl_ano1, &QPushButton::clicked, &TForm1::Tl_ano1Click);
    wire(Tl_ne1, &QPushButton::clicked, &TForm1::Tl_ne1Click);
    wire(Tl_zobrazit, &QPushButton::clicked, &TForm1::Tl_zobrazitClick);
}

// Shown, it lies wholly on the screen's free area: moved back where it sticks out, and smaller,
// its sheet scrolling, where the screen has no room for the whole layout.
void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        keepOnScreen(this, minimumSizeHint());
    }
}

// The first close that fails to write the settings shows why and changes nothing: a start
// waiting for an answer goes on waiting. A close after that closes the window all the same, and
// only the settings are lost: a folder that stays unwritable cannot keep the window for ever.
void TForm1::closeEvent(QCloseEvent* event) {
    try {
        FormClose();
    } catch (const std::exception& error) {
        if (!unattended_ && !closeRefused_) {
            closeRefused_ = true;
            showErrorBox(this, shownLine(error.what()));
            event->ignore();
            return;
        }
        std::fprintf(stderr, "quovera: %s\n", error.what());
    }
    cancelRecordingStart();
    closeBalanceViewAtEnd();  // else the event loop's end closes it as the user does
    event->accept();
}

void TForm1::closeUnattended() {
    unattended_ = true;
    close();
    unattended_ = false;
}
