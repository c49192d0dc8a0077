#pragma once
// `TPMStringSend`: a one-line text field with a send button; a click or Enter
// sends the field's text unchanged as a text frame to the output channel.
// Also home of the send button's glyph and tooltip, which the number sender
// shares.

#include "uFileLoader.h"
#include "uPMControls.h"
#include "uTextField.h"

#include <QImage>
#include <string>

class QLabel;
class QPushButton;

namespace upmstringsend {
extern const TResString sstrotitel, sstrocoltextback, sstrodescr;
} // namespace upmstringsend

// Resamples the send glyph to the button's width less 4 pixels, at most
// MaxSendGlyphSide, and shows it on the button; its grey background ($DDDDDD)
// is left transparent. Glyphs of one size are made once and shared.
void ShowSendGlyph(QPushButton *button);
// A sender's button, where the sender leaves its field no room, shows in its
// tooltip what the field would: its text, with what was left out beside it.
void ShowFieldOnButton(QPushButton *button, const TTextField *field, bool fieldShows);
// Larger than any screen needs: an instrument as large as it may be would
// otherwise take seconds and hundreds of megabytes to resample its glyph.
inline constexpr int MaxSendGlyphSide = 1024;
// A send button this small still shows its arrow and takes a click.
inline constexpr int MinSendButtonSide = 16;
// The side of a sender's square send button at the end of a line Height pixels
// high, of which it and the field beside it share Room: as high as the line,
// but leaving the field the FieldLeast pixels it needs to show what it is for,
// and never below MinSendButtonSide, unless the line has less room.
int SendButtonSide(int height, int room, int fieldLeast);

class TPMStringSend : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr int TypeCode = 6;

    explicit TPMStringSend(QWidget *owner);
    // A new text sender on the active sheet.
    static TPMStringSend *ElemCreate() { return CreateOnActiveSheet<TPMStringSend>(); }

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    void PanelResize(QObject *sender) override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    TEEListing *GetListing() override { return Listing; }

    static void BuildListing();
    static void BuildLoadSet();
    static TEEListing *Listing;
    static TFLSet *LoadSet;

    // Sends the field's text as it stands; the field keeps it.
    void SendClick();

    void GetShowName(bool &b) { b = ShowName; }
    void SetShowName(bool &b) { SetShowFlag(ShowName, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);
    void GetEditColor(TColor &c);
    void SetEditColor(TColor &c);
    void GetEditText(std::string &s);
    void SetEditText(std::string &s);

    TShape *InnerShape = nullptr;
    TTextField *Edit = nullptr;
    QPushButton *SendButton = nullptr;
    QLabel *NameLabel = nullptr;
    int LabelHeight = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PlaceFieldAndButton(int lineRoom);

    bool ShowSource = false;
    bool ShowName = false;
};
