// The ports page: a row per port, the settings notebook of the selected row, every edit
// written into the port at once, and nothing changed while a run is connected.

#include "PtyPair.h"
#include "QtPrint.h"
#include "ShellFixture.h"
#include "UdpPeer.h"
#include "VisualOrder.h"
#include "uAbout.h"
#include "uComPort.h"
#include "uFileLoader.h"
#include "uGraphicTools.h"
#include "uHubLink.h"
#include "uInit.h"
#include "uInterfaceSheet.h"
#include "uLangStrings.h"
#include "uLangUpdate.h"
#include "uMain.h"
#include "uPMPorts.h"
#include "uRibbonButton.h"
#include "uShape.h"
#include "uShellHooks.h"
#include "uStrUtil.h"
#include "uTabBar.h"
#include "uTermSheet.h"
#include "uTerminal.h"
#include "uUDPPort.h"
#include "uURLPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <system_error>

namespace {

// A UDP port's row as it sums up the port: its settings as typed, each
// isolated among the row's signs.
std::string UdpSummary(std::string_view ip, std::string_view port, std::string_view clientIp,
                       std::string_view clientPort)
{
    return Isolated(ip) + " /" + Isolated(port) + " | " + Isolated(clientIp) + " /" + Isolated(clientPort) + " |";
}

struct PortsPageTest : ::testing::Test
{
    // Hooks are reset before the form is created, so no hook left by an earlier case is in place
    // while the form is built.
    void SetUp() override
    {
        Hooks() = TShellHooks{};
        CreateMainForm();
        TPMPort::FreeAllPorts(); // each case adds the ports it needs
        MainForm->show();
        // Start-up goes on in steps after show(). A non-empty version memo in the about form is
        // taken as the sign that it has finished, so later checks, such as the help-text font
        // sizes, see the finished state. If the wait times out, ASSERT in SetUp ends the case
        // before its body runs.
        ASSERT_TRUE(WaitFor([] { return FormAbout && !FormAbout->MemoVersion->toPlainText().isEmpty(); }));
        // Tab 4 is the ports page, the index the later cases name "on the ports page". Entering it
        // also fills the device list.
        TabBar->SetTabIndex(4);
    }
    // The cases switch languages and connect runs, so the strings are restored and any terminal is
    // disconnected before DeInit. The hooks are reset again so the next case starts from defaults.
    void TearDown() override
    {
        TResStrings::RestoreDefaults();
        if (Terminal)
            Terminal->Disconnect();
        DeInit();
        Hooks() = TShellHooks{};
    }

    // Dereferences the page's instance pointer, so it is valid only between CreateMainForm in
    // SetUp and DeInit in TearDown.
    static TInterfaceSheet &Page() { return *TInterfaceSheet::Instance; }
    // The static_cast is unchecked: it relies on every port's PortBox being the TPortBox row the
    // ports page made for it.
    static TPortBox *Row(TPMPort *p) { return static_cast<TPortBox *>(p->PortBox.get()); }
    // Return commits the typed text, so the edit cases can read the port right after this call.
    // Clearing first means the text replaces the old value instead of being added to it.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Sends FocusOut straight to the edit without moving focus. This runs only the page's on-leave
    // handling, which turns a range field's "999" into "#999".
    static void Leave(QLineEdit *edit)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }

    // As a member it lives through the whole case and is destroyed only after TearDown has run.
    TWorkFolder folder;
};

TEST_F(PortsPageTest, RowsComeAndGoWithTheirPortsWithoutGaps)
{
    // One click on each ribbon button adds one port, in the order serial, UDP, URL. That order
    // matches row kinds 1, 2 and 3.
    QTest::mouseClick(MainForm->BitBtnCom, Qt::LeftButton);
    QTest::mouseClick(MainForm->BitBtnUDP, Qt::LeftButton);
    QTest::mouseClick(MainForm->BitBtnURL, Qt::LeftButton);
    ASSERT_EQ(PortList.size(), 3u);
    ASSERT_EQ(PortBoxList.size(), 3u);

    // Rows stack at a pitch of 56 pixels from top 1: 1, 57, 113. The frame is one pitch past the
    // last row, so 1 + 3 × 56 = 169. The titles are German because that is the starting language.
    struct TExpect { int kind; int top; const char *title; std::string status; };
    const TExpect expected[] = {
        {1, 1, "Serielle Schnittstelle", Isolated(DefaultSerialPort()) + " | 115200 |"},
        {2, 57, "IP/UDP Socket", UdpSummary("192.168.1.10", "15005", "192.168.1.20", "15005")},
        {3, 113, "URL-Anfrage", ""},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TPortBox *row = Row(PortList[i]);
        // The row list and the port list hold the same index for a port and its row; the loop
        // checks this before reading the row.
        ASSERT_EQ(row, PortBoxList[i]);
        EXPECT_EQ(row->Port, PortList[i]);
        EXPECT_EQ(row->Kind, expected[i].kind);
        EXPECT_EQ(row->y(), expected[i].top);
        EXPECT_EQ(row->TitleLabel->text(), QString::fromUtf8(expected[i].title));
        EXPECT_EQ(row->StatusLabel->text(), QString::fromStdString(expected[i].status));
        EXPECT_TRUE(row->FilterLabel->text().isEmpty()); // the filter is off
        EXPECT_FALSE(row->Indicator->isVisible());
        // Every kind's icon has the same 44×12 size.
        EXPECT_EQ(row->Icon->pixmap().size(), QSize(44, 12));
    }
    // 1 + 3 × 56 = 169 for three rows. Two rows give 113 and none gives 1.
    EXPECT_EQ(Page().Frame->height(), 169);

    // the connection lamp is the port's to show and hide
    PortList[0]->ShowIndicator(false);
    // ShowIndicator(false) reports a failed result, and the lamp then holds 0x0000FF, the same
    // value the later run tests expect for a failed port.
    EXPECT_TRUE(Row(PortList[0])->Indicator->isVisible());
    EXPECT_EQ(Row(PortList[0])->Indicator->BrushColor(), 0x0000FFu);
    PortList[0]->HideIndicator();
    EXPECT_FALSE(Row(PortList[0])->Indicator->isVisible());

    TPortBox *last = Row(PortList[2]);
    // Deleting the port object itself removes its row from the list. The rows below close up, so
    // the old third row moves from 113 to 57 and the frame shrinks by one pitch.
    delete PortList[1];
    ASSERT_EQ(PortBoxList.size(), 2u);
    EXPECT_EQ(last->y(), 57);
    EXPECT_EQ(Page().Frame->height(), 113);

    // The row is selected first, so the check below shows that freeing every port also clears both
    // the selection and the active row and hides the notebook.
    TPortBox::Select(last);
    TPMPort::FreeAllPorts();
    EXPECT_TRUE(PortBoxList.empty());
    EXPECT_EQ(SelectedBox, nullptr);
    EXPECT_EQ(ActiveBox, nullptr);
    EXPECT_TRUE(Page().Notebook1->isHidden());
    EXPECT_EQ(Page().Frame->height(), 1);
}

TEST_F(PortsPageTest, SelectingARowShowsItsKindsPageFilledFromThePort)
{
    auto *com = TComPort::NewPort();
    com->SetPort("/dev/ttyUSB1");
    com->SetBaudrate(9600);
    com->SetDatabits(7);
    // Parity 'M' must show as "Markierung". The filter values 100 and 199 must show in the range
    // fields as "#100" and "#199".
    com->SetParity('M');
    com->SetStopbits(2);
    com->FilterActive = true;
    com->FilterLow = 100;
    com->FilterHigh = 199;
    auto *udp = TUDPPort::NewPort();
    udp->SetIp("10.0.0.1");
    udp->SetPort("4000");
    udp->SetClientIp("10.0.0.2");
    udp->SetClientPort("4001");
    // The UDP port starts disabled, so its page must show greyed fields and an unticked box.
    udp->SetDisabled(true);
    auto *url = TURLPort::NewPort();
    url->SetUrl("http://127.0.0.1:8080/x");
    url->SetTimeout(1500);
    url->SetUsername("anna");
    url->SetPassword("geheim");
    TInterfaceSheet &p = Page();

    struct TCase
    {
        TPMPort *port;
        QWidget *page;
        QWidget *panel;
        QLineEdit *low, *high;
        std::function<void()> check;
    };
    const TCase cases[] = {
        {com, p.PageComPort, p.PanelCom, p.EditComA, p.EditComB, [&] {
             EXPECT_TRUE(p.CheckBoxEnabledCom->isChecked());
             EXPECT_EQ(p.ComboBoxPort->currentText(), QStringLiteral("/dev/ttyUSB1"));
             EXPECT_EQ(p.ComboBoxBaudrate->currentText(), QStringLiteral("9600"));
             EXPECT_EQ(p.ComboBoxDatenbit->currentText(), QStringLiteral("7"));
             EXPECT_EQ(p.ComboBoxParity->currentText(), QStringLiteral("Markierung"));
             EXPECT_EQ(p.ComboBoxStoppbit->currentText(), QStringLiteral("2"));
             EXPECT_EQ(p.EditComA->text(), QStringLiteral("#100"));
             EXPECT_EQ(p.EditComB->text(), QStringLiteral("#199"));
             EXPECT_TRUE(p.CheckBoxComFilter->isChecked());
             // With the filter on, the serial panels are 344 high; with it off they are 270, as
             // the UDP case below shows.
             EXPECT_EQ(p.PanelCom->height(), 344);
             EXPECT_EQ(p.PanelComList->height(), 344);
         }},
        {udp, p.PageUDPPort, p.PanelUDP, p.EditUDPA, p.EditUDPB, [&] {
             EXPECT_FALSE(p.CheckBoxEnabledUDP->isChecked());
             EXPECT_TRUE(p.CheckBoxEnabledUDP->isEnabled()); // the way back stays open
             EXPECT_FALSE(p.EditUDPLocalPort->isEnabled());
             EXPECT_FALSE(Row(udp)->StatusLabel->isEnabled());
             EXPECT_EQ(p.ComboBoxUDPLocalIP->currentText(), QStringLiteral("10.0.0.1"));
             EXPECT_EQ(p.EditUDPLocalPort->text(), QStringLiteral("4000"));
             EXPECT_EQ(p.ComboBoxUDPClientIP->currentText(), QStringLiteral("10.0.0.2"));
             EXPECT_EQ(p.EditUDPClientPort->text(), QStringLiteral("4001"));
             EXPECT_FALSE(p.CheckBoxUDPFilter->isChecked());
             EXPECT_EQ(p.PanelUDP->height(), 270);
             EXPECT_EQ(p.PanelUDPList->height(), 270);
             EXPECT_EQ(p.EditUDPA->text(), QStringLiteral("#50"));
         }},
        {url, p.PageURLRequest, p.PanelURL, p.EditURLA, p.EditURLB, [&] {
             EXPECT_TRUE(p.CheckBoxEnabledURL->isChecked());
             EXPECT_EQ(p.EditBoxURL->text(), QStringLiteral("http://127.0.0.1:8080/x"));
             EXPECT_EQ(p.ComboBoxTimeout->currentText(), QStringLiteral("1500"));
             EXPECT_EQ(p.EditBoxUser->text(), QStringLiteral("anna"));
             EXPECT_EQ(p.EditBoxPasswort->text(), QStringLiteral("geheim"));
             EXPECT_EQ(p.EditURLB->text(), QStringLiteral("#999"));
         }},
    };
    // Before any row is selected, no notebook page is shown.
    EXPECT_TRUE(p.Notebook1->isHidden());
    for (const TCase &c : cases) {
        SCOPED_TRACE(Row(c.port)->Kind);
        QTest::mouseClick(Row(c.port)->StatusLabel, Qt::LeftButton); // a click on a label selects its row
        // While no run is connected, a click sets both the selected and the active row to the
        // clicked row. During a run the two differ, as the removal test shows.
        EXPECT_EQ(SelectedBox, Row(c.port));
        EXPECT_EQ(ActiveBox, Row(c.port));
        EXPECT_TRUE(p.Notebook1->isVisible());
        EXPECT_EQ(p.Notebook1->currentWidget(), c.page);
        // The selected row is tinted C4DEE1 and the others are DEDEDE, so after the loop only the
        // last clicked row keeps the tint.
        EXPECT_EQ(Row(c.port)->palette().color(QPalette::Window), QColor(0xC4, 0xDE, 0xE1));
        c.check();
    }
    // only one row is highlighted at a time
    EXPECT_EQ(Row(com)->palette().color(QPalette::Window), QColor(0xDE, 0xDE, 0xDE));

    // a click beside the rows drops the selection and hides the notebook
    QTest::mouseClick(p.RowArea, Qt::LeftButton, {}, QPoint(10, 400));
    // The click at y 400 lands below the third row, which ends at 113 + 56, so no row takes it.
    EXPECT_EQ(SelectedBox, nullptr);
    EXPECT_TRUE(p.Notebook1->isHidden());
    // and so does entering the page again
    TPortBox::Select(Row(url));
    // Leaving for tab 1 and coming back drops the selection, as a click beside the rows does.
    TabBar->SetTabIndex(1);
    TabBar->SetTabIndex(4);
    EXPECT_EQ(SelectedBox, nullptr);
    EXPECT_TRUE(p.Notebook1->isHidden());
    EXPECT_EQ(Row(url)->palette().color(QPalette::Window), QColor(0xDE, 0xDE, 0xDE));
}

TEST_F(PortsPageTest, EveryEditIsWrittenIntoThePortAtOnceByItsRule)
{
    auto *com = TComPort::NewPort();
    auto *udp = TUDPPort::NewPort();
    auto *url = TURLPort::NewPort();
    TInterfaceSheet &p = Page();

    // Each case has an edit that works the page like a user, a reader of what the port stored, and
    // a reader of what the page or row shows. An empty expected text for shown means the reader
    // returns an empty string.
    struct TCase
    {
        const char *what;
        TPMPort *port;
        std::function<void()> edit;
        std::function<QString()> stored;
        const char *expectStored;
        std::function<QString()> shown;
        std::string expectShown;
    };
    auto text = [](const std::string &s) { return QString::fromStdString(s); };
    auto num = [](int v) { return QString::number(v); };
    // Joins the combo text with the "no time-out" label only while that label is visible. This
    // gives "0 kein Timeout" for 0 and just "800" otherwise.
    auto timeoutShown = [&] {
        return p.ComboBoxTimeout->currentText() + (p.LabelNoTimeout->isHidden() ? "" : " " + p.LabelNoTimeout->text());
    };
    // The cases run in order on shared ports and each builds on the one before. The text "fast"
    // leaves the 9600 from the case before it, "-" leaves /dev/ttyS3, "7x-2" becomes 72, which the
    // filter case then shows as "72 - 999", and "1e3" leaves 2500.
    const TCase cases[] = {
        {"device name as typed", com, [&] { Type(p.ComboBoxPort->lineEdit(), QStringLiteral("/dev/ttyACM2")); },
         [&] { return text(com->GetPort()); }, "/dev/ttyACM2", [&] { return Row(com)->StatusLabel->text(); },
         Isolated(std::string_view("/dev/ttyACM2")) + " | 115200 |"},
        {"negative baud rate loses its sign", com,
         [&] { Type(p.ComboBoxBaudrate->lineEdit(), QStringLiteral("-9600")); },
         [&] { return num(com->GetBaudrate()); }, "9600", [&] { return p.ComboBoxBaudrate->currentText(); }, "9600"},
        {"baud rate that is no number is not stored", com,
         [&] { Type(p.ComboBoxBaudrate->lineEdit(), QStringLiteral("fast")); },
         [&] { return num(com->GetBaudrate()); }, "9600", [&] { return p.ComboBoxBaudrate->currentText(); }, "fast"},
        {"parity from the list", com,
         [&] { p.ComboBoxParity->setCurrentIndex(2); emit p.ComboBoxParity->activated(2); },
         [&] { return QString(QChar(com->GetParity())); }, "O", [&] { return p.ComboBoxParity->currentText(); },
         "Ungerade"},
        {"data bits and stop bits from the lists", com,
         [&] {
             // Only the stop-bit list gets an activated signal, yet both values are stored. Data
             // bits 7 at index 0 and stop bits 2 at index 1 give 7 × 10 + 2 = 72.
             p.ComboBoxDatenbit->setCurrentIndex(0);
             p.ComboBoxStoppbit->setCurrentIndex(1);
             emit p.ComboBoxStoppbit->activated(1);
         },
         [&] { return num(com->GetDatabits() * 10 + com->GetStopbits()); }, "72", [] { return QString(); }, ""},
        {"a pick from the device list", com,
         [&] {
             p.StringGridPorts->clear();
             p.StringGridPorts->addItems({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyS3")});
             // Clicking entry 1 of the device list writes that name into the port and into the
             // port's combo.
             p.StringGridPortsClick(1);
         },
         [&] { return text(com->GetPort()); }, "/dev/ttyS3", [&] { return p.ComboBoxPort->currentText(); },
         "/dev/ttyS3"},
        {"the entry of an empty device list changes nothing", com,
         [&] {
             p.StringGridPorts->clear();
             p.StringGridPorts->addItem(QStringLiteral("-"));
             // "-" is the entry the list holds when the system has no devices. Clicking it keeps
             // the device chosen before, /dev/ttyS3.
             p.StringGridPortsClick(0);
         },
         [&] { return text(com->GetPort()); }, "/dev/ttyS3", [&] { return p.ComboBoxPort->currentText(); },
         "/dev/ttyS3"},
        {"range field 0 becomes 1", com, [&] { Type(p.EditComA, QStringLiteral("0")); },
         [&] { return num(com->FilterLow); }, "1", [&] { return p.EditComA->text(); }, "1"},
        {"range field above 999 becomes 999", com, [&] { Type(p.EditComB, QStringLiteral("1500")); },
         [&] { return num(com->FilterHigh); }, "999", [&] { return p.EditComB->text(); }, "999"},
        {"range field beyond the integer range becomes 999", com,
         [&] { Type(p.EditComB, QStringLiteral("99999999999")); }, [&] { return num(com->FilterHigh); }, "999",
         [&] { return p.EditComB->text(); }, "999"},
        {"leaving a range field shows it with #", com, [&] { Leave(p.EditComB); },
         [&] { return num(com->FilterHigh); }, "999", [&] { return p.EditComB->text(); }, "#999"},
        {"range fields take digits only", com, [&] { Type(p.EditComA, QStringLiteral("7x-2")); },
         [&] { return num(com->FilterLow); }, "72", [&] { return p.EditComA->text(); }, "72"},
        {"filter off empties the row's range", com, [&] { p.CheckBoxComFilter->setChecked(false); },
         [&] { return num(com->FilterActive); }, "0", [&] { return Row(com)->FilterLabel->text() + num(p.PanelCom->height()); },
         "270"},
        {"filter on shows the range", com, [&] { p.CheckBoxComFilter->setChecked(true); },
         [&] { return num(com->FilterActive); }, "1", [&] { return Row(com)->FilterLabel->text() + " " + num(p.PanelCom->height()); },
         "72 - 999 344"},
        {"UDP texts as typed", udp,
         [&] {
             // UDP addresses and ports are stored as typed, with no check. "not a port" reaches
             // both the port and the row's summary.
             Type(p.ComboBoxUDPLocalIP->lineEdit(), QStringLiteral("localhost"));
             Type(p.EditUDPLocalPort, QStringLiteral("not a port"));
         },
         [&] { return text(udp->GetIp() + "/" + udp->GetPort()); }, "localhost/not a port",
         [&] { return Row(udp)->StatusLabel->text(); }, UdpSummary("localhost", "not a port", "192.168.1.20", "15005")},
        {"a pick from the address list", udp,
         [&] {
             p.StringGrid1->clear();
             p.StringGrid1->addItem(QStringLiteral("127.0.0.1"));
             // Picking from the address list writes the local IP, in the same way the device list
             // writes the serial port.
             p.StringGrid1Click(0);
         },
         [&] { return text(udp->GetIp()); }, "127.0.0.1", [&] { return p.ComboBoxUDPLocalIP->currentText(); },
         "127.0.0.1"},
        {"URL and login", url,
         [&] {
             // The URL row's summary is the URL alone. User name and password are stored but do
             // not show on the row.
             Type(p.EditBoxURL, QStringLiteral("http://127.0.0.1:9/"));
             Type(p.EditBoxUser, QStringLiteral("bob"));
             Type(p.EditBoxPasswort, QStringLiteral("pw"));
         },
         [&] { return text(url->GetUrl() + " " + url->GetUsername() + " " + url->GetPassword()); },
         "http://127.0.0.1:9/ bob pw", [&] { return Row(url)->StatusLabel->text(); }, "http://127.0.0.1:9/"},
        {"negative time-out loses its sign", url,
         [&] { Type(p.ComboBoxTimeout->lineEdit(), QStringLiteral("-2500")); },
         [&] { return num(url->GetTimeout()); }, "2500", [&] { return p.ComboBoxTimeout->currentText(); }, "2500"},
        {"time-out that is no number is not stored", url,
         [&] { Type(p.ComboBoxTimeout->lineEdit(), QStringLiteral("1e3")); },
         [&] { return num(url->GetTimeout()); }, "2500", [&] { return p.ComboBoxTimeout->currentText(); }, "1e3"},
        {"time-out 0 is none and says so", url, [&] { Type(p.ComboBoxTimeout->lineEdit(), QStringLiteral("0")); },
         [&] { return num(url->GetTimeout()); }, "0", [&] { return timeoutShown(); }, "0 kein Timeout"},
        {"a time-out again", url, [&] { Type(p.ComboBoxTimeout->lineEdit(), QStringLiteral("800")); },
         [&] { return num(url->GetTimeout()); }, "800", [&] { return timeoutShown(); }, "800"},
    };
    // This is set before the first selection, so the page opens with the filter box ticked. Qt
    // emits toggled only on a real change, so the later setChecked(false) then acts.
    com->FilterActive = true;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A row is selected only when the case's port is not already active. A run of cases on one
        // port therefore keeps working on the same page.
        if (ActiveBox != Row(c.port))
            TPortBox::Select(Row(c.port));
        // Before each edit the lamp shows a success. The check after the loop shows that the last
        // edit, a time-out change, hid it again.
        c.port->ShowIndicator(true);
        c.edit();
        EXPECT_EQ(c.stored(), QString::fromUtf8(c.expectStored));
        EXPECT_EQ(c.shown(), QString::fromStdString(c.expectShown));
    }
    // a settings edit makes the last connection result stale
    EXPECT_FALSE(Row(url)->Indicator->isVisible());
}

// The page shows the time-out in force: one below 0, as a file may hold, is
// none, as 0 is.
TEST_F(PortsPageTest, TheTimeOutShownIsTheOneInForce)
{
    struct TCase
    {
        int stored;
        const char *shown;
        bool none;
    } cases[] = {{-5, "0", true}, {0, "0", true}, {1500, "1500", false}};
    TInterfaceSheet &p = Page();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case makes a new URL port and selects its row, so the page is filled fresh from
        // that stored value.
        auto *url = TURLPort::NewPort();
        url->SetTimeout(c.stored);
        TPortBox::Select(Row(url));
        EXPECT_EQ(p.ComboBoxTimeout->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(p.LabelNoTimeout->isVisible(), c.none);
    }
    EXPECT_EQ(p.LabelNoTimeout->text(), QStringLiteral("kein Timeout"));
}

TEST_F(PortsPageTest, UntickingEnabledGreysRowAndPageAndTheRunSkipsThePort)
{
    auto *udp = TUDPPort::NewPort();
    udp->SetIp("127.0.0.1");
    // Local port "0" leaves the choice of port to the system. The port would open if it were not
    // disabled, so the connect below shows that the disabled state is what skips it.
    udp->SetPort("0");
    udp->SetClientIp("127.0.0.1");
    udp->SetClientPort("9");
    TPortBox::Select(Row(udp));
    TInterfaceSheet &p = Page();
    // Unticking writes Disabled into the port at once. It greys the row's labels and the page's
    // fields, but not the box itself, so the port can be enabled again.
    p.CheckBoxEnabledUDP->setChecked(false);
    EXPECT_TRUE(udp->Disabled);
    const std::vector<QWidget *> greyed = {Row(udp)->TitleLabel, Row(udp)->StatusLabel, p.EditUDPClientPort,
                                           p.ComboBoxUDPLocalIP, p.CheckBoxUDPFilter};
    for (QWidget *w : greyed)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(p.CheckBoxEnabledUDP->isEnabled());

    // The run is started and stopped again here. The port stays unconnected because it is
    // disabled.
    TPMPort::ConnectAll();
    EXPECT_FALSE(udp->Connected);
    TPMPort::DisconnectAll();

    // Ticking the box again re-enables the port and ungreys the row and the page.
    p.CheckBoxEnabledUDP->setChecked(true);
    EXPECT_FALSE(udp->Disabled);
    EXPECT_TRUE(Row(udp)->StatusLabel->isEnabled());
    EXPECT_TRUE(p.EditUDPClientPort->isEnabled());
}

TEST_F(PortsPageTest, RemovingTakesTheMarkedPortOnlyWhileNoRunIsConnected)
{
    for (int i = 0; i < 3; ++i)
        TComPort::NewPort();
    TPMPort *first = PortList[0], *second = PortList[1], *third = PortList[2];

    // without a marked row nothing goes
    QTest::mouseClick(MainForm->BitBtnEntf, Qt::LeftButton);
    // With no row marked, the ribbon's remove button does nothing.
    EXPECT_EQ(PortList.size(), 3u);

    // while connected: a click only highlights, and neither key nor button removes
    for (TPMPort *port : PortList)
        port->SetDisabled(true); // no port to open: the run starts anyway
    // The first row is selected before connecting, so it stays the active row while the run is
    // connected.
    TPortBox::Select(Row(first));
    // Every port is disabled, so the run starts with nothing to open and HubConnected() can be
    // asserted.
    HubConnect();
    ASSERT_TRUE(HubConnected());
    TabBar->SetTabIndex(0);
    TabBar->SetTabIndex(4); // entering the page hides the notebook
    QTest::mouseClick(Row(second), Qt::LeftButton);
    EXPECT_EQ(SelectedBox, Row(second));
    EXPECT_EQ(ActiveBox, Row(first)); // the notebook was not turned
    EXPECT_TRUE(Page().Notebook1->isHidden());
    // and a late edit of the page does not reach the port
    Page().ComboBoxPort->setEditText(QStringLiteral("/dev/ttyS0"));
    // The page's editing-done handler is called directly. While connected it must not write into
    // the active port, which keeps its default device.
    Page().ComboBoxPortEditingDone();
    EXPECT_EQ(static_cast<TComPort *>(first)->GetPort(), DefaultSerialPort());
    // All three ways of removing (Delete key, ribbon button, direct call) are refused while a run
    // is connected.
    QTest::keyClick(Row(second), Qt::Key_Delete);
    QTest::mouseClick(MainForm->BitBtnEntf, Qt::LeftButton);
    TPortBox::DeleteMarked();
    EXPECT_EQ(PortList.size(), 3u);
    HubDisconnect();

    // disconnected: the Delete key removes the marked port and the rows close up
    QTest::mouseClick(Row(second), Qt::LeftButton);
    QTest::keyClick(Row(second), Qt::Key_Delete);
    // Only the marked second port goes. The third row moves up one 56-pixel pitch, from 113 to 57.
    ASSERT_EQ(PortList, (std::vector<TPMPort *>{first, third}));
    EXPECT_EQ(SelectedBox, nullptr);
    EXPECT_EQ(ActiveBox, nullptr);
    EXPECT_TRUE(Page().Notebook1->isHidden());
    EXPECT_EQ(Row(third)->y(), 57);

    // and so does the ribbon's button
    QTest::mouseClick(Row(first), Qt::LeftButton);
    // The ribbon's button removes the marked first port. The last row moves to top 1 and the frame
    // becomes 1 + 56 = 57.
    QTest::mouseClick(MainForm->BitBtnEntf, Qt::LeftButton);
    ASSERT_EQ(PortList, (std::vector<TPMPort *>{third}));
    EXPECT_EQ(Row(third)->y(), 1);
    EXPECT_EQ(Page().Frame->height(), 57);
}

TEST_F(PortsPageTest, StartUpFillsThePortChoicesAndTheDeviceList)
{
    TInterfaceSheet &p = Page();
    // The serial combo holds 15 device names. The checks below pin only the first, the sixth and
    // the last.
    ASSERT_EQ(p.ComboBoxPort->count(), 15);
    EXPECT_EQ(p.ComboBoxPort->itemText(0), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(p.ComboBoxPort->itemText(5), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(p.ComboBoxPort->itemText(14), QStringLiteral("/dev/ttyACM4"));
    EXPECT_EQ(p.ComboBoxParity->count(), 5);
    EXPECT_EQ(p.ComboBoxBaudrate->count(), 15);
    // entering the page lists what the system has: at least one entry, "-" for none
    std::vector<std::string> devices;
    // The device list must match what the port class finds on the system, entry for entry. This
    // needs at least one entry, which "-" gives when there are none.
    TComPort::ListPorts(devices);
    ASSERT_EQ(p.StringGridPorts->count(), int(devices.size()));
    EXPECT_EQ(p.StringGridPorts->item(0)->text().toStdString(), devices[0]);
    // the second start step made the help texts small
    EXPECT_EQ(MainForm->MemoHelpInterf->font().pointSize(), 8);
    EXPECT_EQ(MainForm->StatusLabel->font().pointSize(), 10);
    EXPECT_EQ(FormAbout->MemoLicense->font().pointSize(), 7);
}

// Under the device list a read-only memo says how to use it, in the page's language
// and in readable text.
TEST_F(PortsPageTest, UnderTheDeviceListAReadOnlyMemoSaysHowToUseIt)
{
    // Selecting a new serial port's row shows the serial page with its device list, memo and
    // refresh button.
    TPortBox::Select(Row(TComPort::NewPort()));
    TInterfaceSheet &p = Page();
    QPlainTextEdit *memo = p.MemoComList;
    ASSERT_TRUE(memo->isVisible());
    const QRect list = p.StringGridPorts->geometry(), button = p.PanelComList->findChild<QPushButton *>()->geometry();
    // The memo must sit between the bottom of the list and the top of the button, at the same x
    // and width as the list.
    EXPECT_GE(memo->y(), list.bottom());
    EXPECT_LE(memo->geometry().bottom(), button.top());
    EXPECT_EQ(memo->x(), list.x());
    EXPECT_EQ(memo->width(), list.width());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->isEnabled()) << "a disabled memo greys its text";
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("Ein Klick auf einen Namen")));
    // The darkest pixel of a grab of the memo must be below grey 64, so the text is drawn dark and
    // not greyed.
    const QImage shot = memo->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_LT(darkest, 64);
    // The memo's text follows a language switch while it stays shown.
    TLanguage::SetLanguage(QStringLiteral("en"));
    EXPECT_TRUE(memo->toPlainText().startsWith(QStringLiteral("A click on a name")));
    // The filter off, the panels shrink and the list keeps room for its names.
    p.CheckBoxComFilter->setChecked(false);
    // With the filter off the list panel drops to 270 high, the same as the UDP panel, and the
    // list still keeps at least 60 pixels.
    EXPECT_EQ(p.PanelComList->height(), 270);
    EXPECT_GE(p.StringGridPorts->height(), 60);
}

TEST_F(PortsPageTest, ALanguageSwitchRenewsRowsParityNamesAndCaptions)
{
    auto *com = TComPort::NewPort();
    // Parity 'E' must stay chosen across the switches and show as "Even" in English and "Gerade"
    // in German.
    com->SetParity('E');
    TPortBox::Select(Row(com));
    TInterfaceSheet &p = Page();
    TLanguage::SetLanguage(QStringLiteral("en"));
    EXPECT_EQ(Row(com)->TitleLabel->text(), QStringLiteral("Serial interface"));
    EXPECT_EQ(p.ComboBoxParity->currentText(), QStringLiteral("Even")); // the choice stays
    EXPECT_EQ(p.ComboBoxParity->itemText(4), QStringLiteral("Space"));
    EXPECT_EQ(p.CheckBoxComFilter->text(), QStringLiteral("active"));
    EXPECT_EQ(p.PanelComList->findChild<QPushButton *>()->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(p.LabelComList->text(), QStringLiteral("Available interfaces"));
    TLanguage::SetLanguage(QStringLiteral("de"));
    EXPECT_EQ(Row(com)->TitleLabel->text(), QStringLiteral("Serielle Schnittstelle"));
    EXPECT_EQ(p.ComboBoxParity->currentText(), QStringLiteral("Gerade"));
}

// A port that did not connect says why on its row, in the lamp's red and in the
// language in force, until its settings change; its addresses show as typed.
TEST_F(PortsPageTest, AFailedConnectSaysWhyOnItsRow)
{
    // The peer keeps its port bound, so binding the UDP port's own port to it fails with
    // EADDRINUSE and the run does not connect.
    const TUdpPeer holder; // holds the port's own port
    auto *udp = TUDPPort::NewPort();
    udp->SetIp("127.0.0.1");
    udp->SetPort(holder.PortText());
    // Markup in the client address must show as literal text. The plain-text check at the end
    // depends on it.
    udp->SetClientIp("<b>127.0.0.1</b>");
    udp->SetClientPort("9");
    HubConnect();
    ASSERT_FALSE(HubConnected());
    // After the failed connect the ports page stays in front.
    EXPECT_EQ(TabBar->TabIndex(), 4);
    QLabel *status = Row(udp)->StatusLabel;
    const QColor red(Qt::red);
    // The reason is the system's message for EADDRINUSE in the local encoding, the same text the
    // port puts in parentheses.
    const QString reason = QString::fromLocal8Bit(std::system_category().message(EADDRINUSE));
    const struct
    {
        const char *code, *text;
    } cases[] = {
        {"en", "Local address unusable (%1)"},
        {"zh", "本机地址不可用（%1）"},
        {"de", "Eigene Adresse nicht nutzbar (%1)"},
    };
    // German comes last, so the page is back in its starting language for the rest of the case.
    for (const auto &c : cases) {
        TLanguage::SetLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(FullText(status), QString::fromUtf8(c.text).arg(Isolated(reason))) << c.code;
        EXPECT_EQ(status->palette().color(QPalette::Active, QPalette::WindowText), red) << c.code;
        EXPECT_TRUE(Row(udp)->Indicator->isVisible());
    }

    // the result no longer applies once a setting changes: the settings show again
    TPortBox::Select(Row(udp));
    // Typing a new local port makes the failure stale. The lamp goes out and the row shows its
    // settings summary again, in plain text and not in red.
    Type(Page().EditUDPLocalPort, QStringLiteral("0"));
    EXPECT_FALSE(Row(udp)->Indicator->isVisible());
    EXPECT_EQ(FullText(status), QString::fromStdString(UdpSummary("127.0.0.1", "0", "<b>127.0.0.1</b>", "9")));
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_NE(status->palette().color(QPalette::Active, QPalette::WindowText), red);
}

// A port that fails beside one that connects keeps its red lamp and its reason
// through the run, whatever page the user goes to, and after it until the next
// run starts: it is what the lit "Verbindungsabbruch" points to.
TEST_F(PortsPageTest, APortThatFailedBesideOneThatConnectedSaysWhyThroughTheRun)
{
    // The pseudo-terminal gives the serial port a device that opens, so the run connects while the
    // UDP port fails.
    const TPtyPair pty;
    ASSERT_TRUE(pty.Ok());
    auto *com = TComPort::NewPort();
    com->SetPort(pty.SlavePath);
    const TUdpPeer holder; // holds the UDP port's own port
    auto *udp = TUDPPort::NewPort();
    udp->SetIp("127.0.0.1");
    udp->SetPort(holder.PortText());
    udp->SetClientIp("127.0.0.1");
    udp->SetClientPort("9");
    const QString reason = QStringLiteral("Eigene Adresse nicht nutzbar (%1)")
                               .arg(Isolated(QString::fromLocal8Bit(std::system_category().message(EADDRINUSE))));
    // isVisibleTo(row) checks the lamp relative to its own row. It therefore holds while another
    // page hides the ports page.
    const auto saysWhy = [&](const char *when) {
        EXPECT_TRUE(Row(udp)->Indicator->isVisibleTo(Row(udp))) << when;
        EXPECT_EQ(Row(udp)->Indicator->BrushColor(), 0x0000FFu) << when;
        EXPECT_EQ(FullText(Row(udp)->StatusLabel), reason) << when;
        EXPECT_FALSE(Row(com)->Indicator->isVisibleTo(Row(com))) << when;
    };
    TabBar->SetTabIndex(0);
    QTest::mouseClick(MainForm->ButtonConnect, Qt::LeftButton);
    ASSERT_TRUE(HubConnected());
    ASSERT_TRUE(com->Connected);
    ASSERT_FALSE(udp->Connected);
    // The connection-lost label becoming enabled is what this waits for before the first check.
    ASSERT_TRUE(WaitFor([] { return MainForm->LabelNotifyConnLost->isEnabled(); }));
    saysWhy("at run start");
    // Tab 1 is the edit page, and entering it ends the run. The check after the loop confirms
    // this.
    const std::pair<int, const char *> pages[] = {
        {4, "on the ports page"}, {2, "after the console page"}, {3, "after the terminal page"},
        {0, "after the run page"}, {4, "on the ports page again"}, {1, "after the edit page ended the run"},
    };
    for (const auto &[tab, when] : pages) {
        TabBar->SetTabIndex(tab);
        saysWhy(when);
    }
    EXPECT_FALSE(HubConnected());
    // With the run over, the ports page must still show the failure until the next run starts.
    TabBar->SetTabIndex(4);
    saysWhy("on the ports page after the run");
}

// A URL port whose requests fail during a run says why on its row, in the
// lamp's red and in the language in force, as a failed connect does; a
// request that succeeds brings its settings back.
TEST_F(PortsPageTest, FailingRequestsOfARunSayWhyOnTheirRow)
{
    auto *url = TURLPort::NewPort();
    url->SetUrl("http://127.0.0.1:9/io");
    QLabel *status = Row(url)->StatusLabel;
    const QColor red(Qt::red);
    const struct
    {
        TPortFault fault;
        const char *de, *en, *zh;
    } cases[] = {
        // The system's words isolated among the program's own.
        {{TPortFault::TKind::RequestFailed, "Timeout was reached"},
         "Anfrage fehlgeschlagen (\u2068Timeout was reached\u2069)", "Request failed (\u2068Timeout was reached\u2069)",
         "请求失败（\u2068Timeout was reached\u2069）"},
        {{TPortFault::TKind::ErrorStatus, "500"}, "Anfrage mit Fehlerstatus beantwortet (HTTP 500)",
         "Request answered with an error status (HTTP 500)", "请求返回错误状态（HTTP 500）"},
    };
    for (const auto &c : cases) {
        // The row is given the fault directly, without running a request. Each fault is then read
        // in all three languages.
        Row(url)->ShowIndicator(false, c.fault);
        for (const auto &[code, text] : {std::pair("en", c.en), std::pair("zh", c.zh), std::pair("de", c.de)}) {
            TLanguage::SetLanguage(QString::fromLatin1(code));
            EXPECT_EQ(FullText(status), QString::fromUtf8(text)) << code;
            EXPECT_EQ(status->palette().color(QPalette::Active, QPalette::WindowText), red) << code;
        }
    }
    // A success with an empty fault restores the URL summary and a colour other than red.
    Row(url)->ShowIndicator(true, {});
    EXPECT_EQ(FullText(status), QStringLiteral("http://127.0.0.1:9/io"));
    EXPECT_NE(status->palette().color(QPalette::Active, QPalette::WindowText), red);
}

// A setting, a frame or a file name set among the program's own signs and
// words is isolated: a right-to-left override in it turns none of what follows
// it around, in a port's row and the row's tooltip, in the terminal page's
// choice of the port and its list of frames, nor in the message that a project
// could not be opened.
TEST_F(PortsPageTest, ADirectionMarkInASettingTurnsNoneOfTheWordsAroundIt)
{
    // Forty digits make the address long enough for the row's summary to be cut, and only a cut
    // summary gets a tooltip. The U+202E right-to-left override at its end is the mark under test.
    const QString ownIp = QString(40, u'1') + QStringLiteral(".2.3.4\u202E"); // long enough to be cut
    const QString otherIp = QStringLiteral("10.0.0.7\u202E"), device = QStringLiteral("/dev/tty\u202EUSB0"),
                  project = QStringLiteral("Anlage\u202E 2.pelm");
    auto *udp = TUDPPort::NewPort();
    udp->SetIp(ownIp.toStdString());
    udp->SetPort("15005");
    udp->SetClientIp(otherIp.toStdString());
    udp->SetClientPort("4000");
    auto *com = TComPort::NewPort();
    com->SetPort(device.toStdString());
    // Rows are refreshed after the setters, so their labels and tooltips hold the new settings.
    TPortBox::UpdateViewAll();
    TabBar->SetTabIndex(3); // fills the terminal's choice of ports
    const QString frame = QStringLiteral("#1Sab\u202Ecd;");
    // Showing a received frame that contains the override puts it into the terminal page's frame
    // list.
    Term->ShowReceived(frame.toStdString(), false);
    const QString tip = Row(udp)->StatusLabel->toolTip();
    ASSERT_FALSE(tip.isEmpty()) << "the row's summary must be cut to have a tooltip";
    // A text, an outside text in it, and where the words that follow it end.
    struct TCase {
        const char *where;
        QString text, outside, until;
    };
    // Each case names a text, the outside value inside it, and an optional value that marks where
    // the words following it end. With no end marker, the check runs to the end of the text.
    const TCase cases[] = {
        {"the row's tooltip after the own address", tip, ownIp, otherIp},
        {"the row's tooltip after the other side's address", tip, otherIp, {}},
        {"the serial row", FullText(Row(com)->StatusLabel), device, {}},
        {"the terminal's choice", MainForm->ComboPortChoice->itemText(0), otherIp, {}},
        {"the terminal's frame list", TTerminalSheet::ShownText(Term->Sheet()->CommandRecvList, 0, 0), frame, {}},
        {"the open error", TFileLoad::OpenErrorText(project), project, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.where);
        // If the outside value is missing, indexOf gives -1 and from becomes size - 1. That is
        // below the value's size, so the assertion below fails.
        const qsizetype from = c.text.indexOf(c.outside) + c.outside.size();
        const qsizetype to = c.until.isEmpty() ? c.text.size() : c.text.indexOf(c.until);
        ASSERT_TRUE(from >= c.outside.size() && to > from) << c.text.toStdString();
        // Only the stretch after the outside value, up to to, is checked.
        EXPECT_TRUE(ReadsInOrder(c.text, from, to)) << c.text.toStdString();
    }
}

} // namespace
