// Texts that look like markup show as written wherever an instrument shows
// them: every instrument class the program registers, given such a text in
// every text of its save set, shows it as written in its labels, in its
// tooltips as QToolTip shows them, and in its property listing, and nothing
// reads the picture the text names; a remote label does the same with the
// text its device sends. A class added to the program is scanned with the
// others.

#include "ListingFixture.h"
#include "MarkupTexts.h"
#include "uPMRemoteLabel.h"

#include <QTemporaryDir>
#include <QToolTip>

class TextsAsWritten : public Listings {
protected:
    void SetUp() override
    {
        Listings::SetUp();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(Picture));
    }
    QTemporaryDir Folder;
    const QString Picture = Folder.filePath(QStringLiteral("picture.png"));
};

TEST_F(TextsAsWritten, EveryInstrumentShowsTextsThatLookLikeMarkupAsWritten)
{
    TFileReads reads(Picture);
    ASSERT_TRUE(reads.Watching);
    const std::vector<std::string> classes = TPMElement::ClassNames();
    ASSERT_FALSE(classes.empty());
    for (const std::string &name : classes) {
        int tips = 0;
        for (const TMarkupText &given : MarkupTexts(Picture)) {
            const std::string where = name + " with " + given.Text.toStdString();
            TPMElement *e = TPMElement::CreateByClassName(name);
            ASSERT_NE(e, nullptr) << name;
            const std::string quoted = '"' + given.Text.toStdString() + '"';
            for (const auto &entry : e->PMFileLoadSet->Entries()) {
                if (entry->Key.starts_with("show"))
                    entry->ReadValue(e, "true");
                if (dynamic_cast<TFLEString *>(entry.get()))
                    entry->ReadValue(e, quoted);
            }
            for (int width : {40, 160}) {
                e->SetSizeX(width);
                e->grab();
                tips += ExpectShownAsWritten(e, given.Word, where);
            }
            ShowListing(e);
            Panel->grab();
            for (const QLabel *label : Panel->findChildren<QLabel *>())
                EXPECT_EQ(LabelAsShown(label), label->text()) << where << ", in its listing";
            TPropertyEditor::Hide();
            QToolTip::hideText();
            delete e;
        }
        EXPECT_GT(tips, 0) << name << ": no tooltip showed a text given";
        EXPECT_EQ(reads.Count(), 0) << name << " read the picture a text names";
    }
}

// The text a device sends shows in the label as written, and, where the label
// cuts it, whole and as written in its tooltip.
TEST_F(TextsAsWritten, ARemoteLabelShowsItsDevicesTextAsWritten)
{
    TFileReads reads(Picture);
    ASSERT_TRUE(reads.Watching);
    TPMRemoteLabel *l = TPMRemoteLabel::ElemCreate();
    l->resize(120, 40);
    std::string source = "#2";
    l->SetSource(source);
    CompileAll();
    ASSERT_TRUE(l->SourceOK);
    for (const TMarkupText &sent : MarkupTexts(Picture)) {
        const std::string where = sent.Text.toStdString();
        Receive("#2S" + sent.Text.toStdString() + ";");
        TPMElement::RefreshAll();
        l->grab();
        EXPECT_EQ(FullText(l->TextLabel).toStdString(), where);
        EXPECT_EQ(TipAsShown(l->TextLabel->toolTip()).toStdString(), where) << "the cut text shows whole";
        ExpectShownAsWritten(l, sent.Word, where);
    }
    QToolTip::hideText();
    EXPECT_EQ(reads.Count(), 0) << "the label read the picture its text names";
}
