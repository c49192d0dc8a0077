#include "ListingFixture.h"
#include "uPMRemoteLabel.h"
#include "uShape.h"

#include <QLabel>
#include <QLineEdit>

using RemoteLabel = InstrumentTest;

namespace {

QString Shown(const TPMRemoteLabel *l)
{
    return l->TextLabel->text();
}

} // namespace

TEST_F(RemoteLabel, NewLabelDefaults)
{
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    EXPECT_EQ(l->ElementType, 5);
    EXPECT_EQ(l->GetTypeName(), "PMRemoteLabel");
    EXPECT_EQ(l->IOMode, IOModeText);
    EXPECT_EQ(l->size(), QSize(200, 40));
    EXPECT_EQ(Shown(l), "leer");
    EXPECT_EQ(l->GetStrValue(), "leer");
    EXPECT_FALSE(l->IsValueNumeric());
    EXPECT_TRUE(l->TextLabel->wordWrap());
    EXPECT_EQ(l->TextLabel->alignment(), Qt::AlignCenter);
    EXPECT_EQ(l->TextLabel->font().pointSize(), 12);
    EXPECT_EQ(l->TextLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(l->Frame()->BrushColor(), 0xFFFFFFu);
    TPMElement::BuildRefreshList();
    EXPECT_EQ(TPMElement::RefreshList, std::vector<TPMElement *>{l});
}

// Texts of the channel are shown as they came, markup too; numbers and
// texts of other channels change nothing; a formula that is more than one
// channel never compiles, so nothing reaches it.
TEST_F(RemoteLabel, TextsOfItsChannelAreShownAsPlainText)
{
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    TPMRemoteLabel *sum = TPMRemoteLabel::ElemCreate();
    std::string source = "#5", formula = "#5+1";
    l->SetSource(source);
    sum->SetSource(formula);
    CompileAll();
    ASSERT_TRUE(l->SourceOK);
    EXPECT_FALSE(sum->SourceOK);
    struct TCase {
        std::string frame;
        QString shown;
    };
    const TCase cases[] = {
        {"#5SHallo Welt;", "Hallo Welt"}, {"#5F12;", "Hallo Welt"}, {"#6SAnders;", "Hallo Welt"},
        {"#5S<b>fett</b>;", "<b>fett</b>"}, {"#5S;", ""},
    };
    for (const TCase &c : cases) {
        Receive(c.frame);
        TPMElement::RefreshAll();
        EXPECT_EQ(Shown(l), c.shown) << c.frame;
        EXPECT_EQ(Shown(sum), "leer") << c.frame;
    }
}

TEST_F(RemoteLabel, InitialTextShowsAtOnceAndAfterTheValueReset)
{
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    std::string init = "Bereit";
    l->SetInitText(init);
    EXPECT_EQ(Shown(l), "Bereit");
    EXPECT_EQ(l->GetStrValue(), "leer");
    l->SetStrValue("Fehler");
    l->Refresh();
    EXPECT_EQ(Shown(l), "Fehler");
    l->Reset();
    EXPECT_EQ(Shown(l), "Bereit");
    EXPECT_FALSE(l->IsChanged());
    int w = 300, h = 60;
    l->SetSizeX(w);
    l->SetSizeY(h);
    EXPECT_EQ(l->TextLabel->geometry(), QRect(6, 6, 288, 48));
}

TEST_F(RemoteLabel, ReadBackAndCopyKeepEverySavedValue)
{
    using TKeys = std::vector<std::string>;
    TPMElement::BuildAllLoadSets();
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    EXPECT_EQ(SavedText(l).substr(0, 14), "PMREMOTELABEL\n");
    EXPECT_EQ(SavedKeys(l), (TKeys{"disabled", "denom", "source", "position", "size", "initVal", "font",
                                   "bckGndColor", "frameColor", "framewidth"}));
    EXPECT_NE(SavedText(l).find("\ninitVal \"leer\"\n"), std::string::npos);
    std::string name = "Status", source = "#7", init = "Bereit";
    int x = 20, y = 30;
    TColor back = 0x00FFFF;
    l->SetDenom(name);
    l->SetSource(source);
    l->SetInitText(init);
    l->SetPosX(x);
    l->SetPosY(y);
    l->SetBckGndColor(back);
    TFont font{l->TextLabel->font(), 0x0000FF};
    font.Font.setPointSize(16);
    l->SetFont(font);

    ExpectCopiesKeepEverySavedValue(l);
    auto *loaded = static_cast<TPMRemoteLabel *>(LoadedCopy(l));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Shown(loaded), "Bereit");
    EXPECT_EQ(loaded->GetStrValue(), "leer");
}

using RemoteLabelListing = Listings;

TEST_F(RemoteLabelListing, RowsReadTheLabel)
{
    ASSERT_NE(TPMRemoteLabel::Listing, nullptr);
    EXPECT_EQ(TPMRemoteLabel::Listing->Entries.size(), 17u);
    auto *l = static_cast<TPMRemoteLabel *>(TPMElement::CreateByClassName("TPMRemoteLabel"));
    ASSERT_NE(l, nullptr);
    std::string init = "Bereit";
    l->SetInitText(init);
    ShowListing(l);
    auto *initRow = dynamic_cast<TEEEZeichenfeld *>(TPMRemoteLabel::Listing->Entries[8]);
    ASSERT_NE(initRow, nullptr);
    EXPECT_EQ(initRow->Edit->text(), "Bereit");
    TPropertyEditor::Hide();
}

// Like a switch caption: cut where it enters, from a file or the editor.
TEST_F(RemoteLabelListing, TheInitialTextIsCutWhereItEnters)
{
    auto *l = static_cast<TPMRemoteLabel *>(
        LoadedFromText(TPMRemoteLabel::LoadSet, "PMREMOTELABEL\ninitVal \"" + std::string(1000000, 'x') + "\"\n"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(Shown(l), QString(MaxCaptionLength, 'x'));
    ShowListing(l);
    auto *initRow = dynamic_cast<TEEEZeichenfeld *>(TPMRemoteLabel::Listing->Entries[8]);
    ASSERT_NE(initRow, nullptr);
    PasteAndFinish(initRow->Edit, QString(MaxCaptionLength + 1, 'y'));
    std::string init;
    l->GetInitText(init);
    EXPECT_EQ(init, std::string(MaxCaptionLength, 'y'));
    TPropertyEditor::Hide();
}
