#pragma once
// `TPMBmpControl`: what the bitmap button, switch and slider share: face
// pictures under a caption label that takes the mouse, the push button's
// caption rule, and the rows and keys their listings and save sets begin and
// end with.

#include "uFileLoader.h"
#include "uPMControls.h"

#include <QPointF>
#include <array>
#include <initializer_list>
#include <string>

class QLabel;
class TImage;

class TPMBmpControl : public TPMAnimElement {
    Q_OBJECT
public:
    static constexpr int MaxFaces = 4;

    explicit TPMBmpControl(QWidget *owner);

    void UpdateCaption() override;
    void SourceChanged() override { UpdateCaption(); }
    // Why a face is crossed out is said anew.
    void UpdateLanguage() override { FitCaption(); }

    void GetShowDenom(bool &b) { b = ShowDenom; }
    void SetShowDenom(bool &b) { SetShowFlag(ShowDenom, b); }
    void GetShowSource(bool &b) { b = ShowSource; }
    void SetShowSource(bool &b) { SetShowFlag(ShowSource, b); }
    void GetFont(TFont &f);
    void SetFont(TFont &f);
    // Picture file of face i (1 sizes the instrument); other indices are ignored.
    void GetFileImage(int i, std::string &s);
    void SetFileImage(int i, std::string &s);
    // Face i from its file, or its built-in picture for an empty name; a file
    // that cannot be read or shown leaves the face as it was, crossed out.
    void LoadImage(int i);

    QLabel *CaptionLabel = nullptr;
    // The pointer is over the caption label, which covers the instrument.
    bool MouseOver = false;

protected:
    // Elides the caption to its label; the tooltip gives it whole and says
    // why a face is crossed out.
    void FitCaption();
    // Face i of the instrument, showing its built-in picture defaultName.
    TImage *NewFace(int i, const char *defaultName, bool shown);
    TImage *Face(int i) const { return i >= 1 && i <= MaxFaces ? Faces[std::size_t(i)] : nullptr; }
    // What follows loading face i: face 1 sizes the instrument, and which
    // faces may show is decided anew.
    virtual void FaceLoaded(int i);
    virtual void UpdateImageFlags() {}
    // A picture of its own for face 1 keeps the built-in pictures of the
    // other faces away: face i may show when face 1 is built in or i has its own.
    bool MayUseFace(int i) const { return FileImages[1].empty() || !FileImages[std::size_t(i)].empty(); }
    // The instrument takes the size of picture within its frame, as far as
    // an instrument may grow, and each of layers the area within the frame.
    void FitTo(QSize picture, std::initializer_list<QWidget *> layers);

    // The caption label's mouse input. A click is a left press and release on it.
    virtual void MouseDown(Qt::MouseButton button, QPointF at) { Q_UNUSED(button); Q_UNUSED(at); }
    virtual void MouseUp(Qt::MouseButton button, QPointF at) { Q_UNUSED(button); Q_UNUSED(at); }
    virtual void MouseMove(QPointF at) { Q_UNUSED(at); }
    virtual void Click() {}
    // Shows the faces for the mouse state; also on entering and leaving.
    virtual void UpdateFace() {}
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Starts the listing in slot with the rows every bitmap control's listing
    // begins with, down to the line under the size row (whose edits are
    // disabled: the picture decides).
    static void BeginBmpListing(TEEListing *&slot, const QString &title);
    // A line, the picture files' title, one row per face, and a line.
    static void AddFileRows(std::initializer_list<const TResString *> captions);
    // Ends it with the rows from the send animation to the last line.
    static void FinishBmpListing(TEEListing *listing, int descrHeight, const QString &descr);

    template <class C>
    static void AddHeadKeys(TFLBuilder<TPMElement, C> &b)
    {
        b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
        b.String("denom", &C::GetDenom, &C::SetDenom);
        b.String("source", &C::GetSource, &C::SetSource);
        b.Bool("showDenom", &C::GetShowDenom, &C::SetShowDenom);
        b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
        b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    }
    // The file keys of faces 1, 2, ... in order.
    template <class C>
    static void AddFileKeys(TFLBuilder<TPMElement, C> &b, std::initializer_list<const char *> keys)
    {
        int i = 0;
        for (const char *key : keys) {
            b.String(key, &C::GetFileImage, &C::SetFileImage);
            b.Indexed("fileImage", ++i);
        }
    }
    template <class C>
    static void AddTailKeys(TFLBuilder<TPMElement, C> &b)
    {
        b.Font("font", &C::GetFont, &C::SetFont);
        b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
        b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
        b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
    }

    bool ShowSource = false;
    bool ShowDenom = false;
    std::array<std::string, MaxFaces + 1> FileImages; // 1..

private:
    std::array<TImage *, MaxFaces + 1> Faces{};
    std::array<const char *, MaxFaces + 1> DefaultFaces{};
    bool LeftPressed = false;
};
