// The program's texts fit where they are shown, in German, English and Chinese,
// with the fonts the program ships with: the help memos, the connection state, the
// property editor's rows and the rows of the ports page. A text that cannot fit is
// cut and shown whole as its tooltip.

#include "ShellFixture.h"
#include "uComPort.h"
#include "uEditMode.h"
#include "uGraphicTools.h"
#include "uInterfaceSheet.h"
#include "uLangUpdate.h"
#include "uPMAnalogDisp.h"
#include "uPMButton.h"
#include "uPMControls.h"
#include "uPMFileRec.h"
#include "uPMTimeChart.h"
#include "uPropertyEditor.h"
#include "uSheet.h"
#include "uSheetBckgnd.h"
#include "uTabBar.h"
#include "uUDPPort.h"
#include "uURLPort.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextCursor>

struct TextFit : TShellTest
{
    static constexpr const char *Languages[] = {"de", "en", "zh"};

    static QString Shown(const QWidget *w)
    {
        if (const auto *l = qobject_cast<const QLabel *>(w))
            return l->text();
        return static_cast<const QAbstractButton *>(w)->text();
    }

    // The whole text shows inside the box, or the box shows it cut, with the whole
    // text as its tooltip.
    static void ExpectHeld(QWidget *w, const std::string &where)
    {
        const QString full = FullText(w);
        EXPECT_LE(w->sizeHint().width(), w->width()) << where << " \"" << full.toStdString() << "\"";
        if (Shown(w) != full) {
            EXPECT_TRUE(Shown(w).endsWith(QChar(0x2026))) << where << " \"" << full.toStdString() << "\"";
            EXPECT_EQ(w->toolTip(), full) << where;
        }
    }

    // Every label and check box of a row holds its text, and the text ends before
    // the next control on its line begins.
    static void ExpectRowHolds(QWidget *row, const std::string &where)
    {
        const auto children = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *w : children) {
            if (w->isHidden() || (!qobject_cast<QLabel *>(w) && !qobject_cast<QCheckBox *>(w)) || Shown(w).isEmpty())
                continue;
            const std::string what = where + " \"" + FullText(w).toStdString() + "\"";
            ExpectHeld(w, what);
            const int textRight = w->x() + std::min(w->sizeHint().width(), w->width());
            for (QWidget *next : children) {
                const bool onItsLine = next->y() < w->geometry().bottom() && next->geometry().bottom() > w->y();
                if (next != w && !next->isHidden() && next->x() > w->x() && onItsLine) {
                    EXPECT_LE(textRight, next->x()) << what << " runs into the control at " << next->x();
                }
            }
        }
    }
};

TEST_F(TextFit, HelpTextsFitTheirMemos)
{
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        for (QPlainTextEdit *memo : {MainForm->MemoHelpCons, MainForm->MemoHelpTerm, MainForm->MemoHelpInterf}) {
            const std::string where = std::string(code) + " " + memo->objectName().toStdString();
            QTextCursor end(memo->document());
            end.movePosition(QTextCursor::End);
            EXPECT_LE(memo->cursorRect(end).bottom(), memo->viewport()->height()) << where << ": the last line is cut";
            EXPECT_LE(memo->geometry().right(), MainForm->MenueBar->width()) << where;
        }
    }
}

TEST_F(TextFit, TheDeviceListHelpFitsItsMemo)
{
    TabBar->SetTabIndex(4);
    TPortBox::Select(static_cast<TPortBox *>(TComPort::NewPort()->PortBox.get()));
    QPlainTextEdit *memo = TInterfaceSheet::Instance->MemoComList;
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        EXPECT_LE(memo->cursorRect(end).bottom(), memo->viewport()->height()) << code << ": the last line is cut";
    }
}

// The box keeps its right edge and grows to the left, over the tab bar's empty
// strip, where a language's word needs it.
TEST_F(TextFit, TheConnectionStateFitsItsBox)
{
    const int right = MainForm->ConnectStatus3->geometry().right();
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        for (int state : {0, 1, 2}) {
            MainForm->ShowState(state);
            const std::string where = std::string(code) + " " + MainForm->StatusLabel->text().toStdString();
            const QRect box = MainForm->ConnectStatus3->geometry();
            EXPECT_EQ(box.right(), right) << where;
            const int text = MainForm->StatusLabel->fontMetrics().horizontalAdvance(MainForm->StatusLabel->text());
            EXPECT_LE(text + 2 * 6, box.width()) << where << ": the text reaches the box's edges";
            EXPECT_EQ(MainForm->StatusLabel->width(), box.width()) << where;
            const QImage shot = MainForm->Menue->grab().toImage();
            EXPECT_EQ(FromQColor(shot.pixelColor(box.left(), box.center().y())), 0x808080u)
                << where << ": the box's left edge is covered";
        }
    }
}

// Every page tab can be clicked, and selects its page, at every width the window
// allows, in every language: the connection state never lies over a tab. Before,
// at 420 pixels it covered "Bearbeiten" and the tabs after it.
TEST_F(TextFit, EveryPageTabCanBeClickedAtEveryWidth)
{
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        for (int asked = 100; asked <= 1000; asked += 40) {
            MainForm->resize(asked, MainForm->height());
            const std::string where = std::string(code) + " at " + std::to_string(MainForm->width()) + " pixels";
            for (int tab = 0; tab < TabBar->Count(); ++tab) {
                QWidget *element = TabBar->Tab(tab);
                const QPoint centre = element->mapTo(MainForm, element->rect().center());
                ASSERT_EQ(MainForm->childAt(centre), element) << where << ": tab " << tab << " is covered";
                QTest::mouseClick(MainForm->windowHandle(), Qt::LeftButton, {}, centre); // to what lies there
                ASSERT_EQ(TabBar->TabIndex(), tab) << where;
                ASSERT_EQ(MainForm->MenueBar->currentIndex(), tab) << where;
            }
        }
    }
}

// Every row of every instrument's listing and of the sheet background's.
TEST_F(TextFit, PropertyRowsHoldTheirTexts)
{
    TabBar->SetTabIndex(1);
    for (QMenu *menu : MainForm->findChildren<QMenu *>())
        if (menu->objectName().startsWith(QStringLiteral("Popup_")) && menu->objectName() != QStringLiteral("Popup_Extras"))
            for (QAction *add : menu->actions())
                if (add->isEnabled())
                    add->trigger();
    std::vector<TPMElement *> instruments;
    for (TPMElement *e : ActiveSheet->ElementList)
        if (!e->Attached && e->GetListing())
            instruments.push_back(e);
    ASSERT_GE(instruments.size(), 10u);
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        auto check = [code](TEEListing *listing, QObject *object, const std::string &what) {
            TPropertyEditor::Show(listing, object);
            for (TEEEintrag *row : listing->Entries)
                if (!row->isHidden())
                    ExpectRowHolds(row, std::string(code) + " " + what);
        };
        for (TPMElement *e : instruments)
            check(e->GetListing(), e, e->metaObject()->className());
        check(TSheetBckgnd::BckgndListing, ActiveSheet->Bckgnd.get(), "background");
        TPropertyEditor::Hide();
    }
}

// Rows that appear while a listing is shown, as a count grows or a mode changes,
// hold their texts as the rows shown at first do.
TEST_F(TextFit, RowsShownLaterHoldTheirTextsToo)
{
    TabBar->SetTabIndex(1);
    auto *recorder = static_cast<TPMFileRec *>(TPMElement::CreateByClassName("TPMFileRec"));
    auto *chart = static_cast<TPMTimeChart *>(TPMElement::CreateByClassName("TPMTimeChart"));
    auto *display = static_cast<TPMAnalogDisp *>(TPMElement::CreateByClassName("TPMAnalogDisp"));
    auto *button = static_cast<TPMButton *>(TPMElement::CreateByClassName("TPMButton"));
    struct TGrowth {
        TPMElement *instrument;
        std::function<void(int)> set;
        std::vector<int> values; // the first before the listing shows
    };
    const TGrowth growths[] = {
        {recorder, [recorder](int v) { recorder->SetChannelQty(v); }, {1, TPMFileRec::MaxColumns}},
        {chart, [chart](int v) { chart->SetCurveQty(v); }, {1, TChart::MaxSeries}},
        {display, [display](int v) { display->SetMode(v); }, {0, 1, 2}},
        {button, [button](int v) { button->SetMode(v); }, {0, 1, 2, 3}},
    };
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        for (const TGrowth &g : growths) {
            int first = g.values.front();
            g.set(first);
            TPropertyEditor::Show(g.instrument->GetListing(), g.instrument);
            for (int value : g.values) {
                g.set(value);
                const std::string where = std::string(code) + " " + g.instrument->metaObject()->className() +
                                          " at " + std::to_string(value);
                for (TEEEintrag *row : g.instrument->GetListing()->Entries)
                    if (!row->isHidden())
                        ExpectRowHolds(row, where);
            }
        }
        TPropertyEditor::Hide();
    }
}

// A summary of two full addresses shows whole; a long address is cut, and shown
// whole as the tooltip, before the row's connection lamp.
TEST_F(TextFit, PortRowsHoldTheirSummaries)
{
    TUDPPort *udp = TUDPPort::NewPort();
    TURLPort *url = TURLPort::NewPort();
    url->SetUrl("http://127.0.0.1:8080/" + std::string(200, 'x'));
    auto rowOf = [](const TPMPort *port) {
        for (TPortBox *row : PortBoxList)
            if (row->Port == port)
                return row;
        return static_cast<TPortBox *>(nullptr);
    };
    TabBar->SetTabIndex(4);
    for (const char *code : Languages) {
        TLanguage::SetLanguage(QString::fromLatin1(code));
        TPortBox::UpdateViewAll();
        for (TPortBox *row : {rowOf(udp), rowOf(url)}) {
            ASSERT_NE(row, nullptr);
            ExpectRowHolds(row, std::string(code) + " " + row->metaObject()->className());
            EXPECT_LE(row->StatusLabel->geometry().right(), row->Indicator->x()) << code;
        }
        const QString ip = Isolated(QStringLiteral("192.168.1.10")), port = Isolated(QStringLiteral("15005"));
        EXPECT_EQ(rowOf(udp)->StatusLabel->text(), ip + " /" + port + " | " + Isolated(QStringLiteral("192.168.1.20")) +
                                                        " /" + port + " |");
        EXPECT_TRUE(rowOf(url)->StatusLabel->text().endsWith(QChar(0x2026)));
        EXPECT_EQ(rowOf(url)->StatusLabel->toolTip(), QString::fromStdString(url->GetUrl()));
    }
}
