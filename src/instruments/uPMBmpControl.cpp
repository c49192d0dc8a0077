/*
 * Provides what the bitmap controls share. Up to four faces, indexed from 1, each have a file name
 * and a built-in picture name, and they lie under a caption label that covers the instrument. The
 * event filter turns the label's presses, releases and moves into the virtual MouseDown, MouseUp,
 * MouseMove and Click hooks. Entering and leaving the label set MouseOver and call UpdateFace.
 * Setting a face file loads it, lets FaceLoaded resize for face 1 and decide which faces may show,
 * and refreshes the caption tooltip with each face's failure reason.
 */
#include "uPMBmpControl.h"

#include "uBmpFace.h"
#include "uEditMode.h"
#include "uPMButton.h"
#include "uPropertyEditor.h"
#include "uShape.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <utility>
#include <vector>

TPMBmpControl::TPMBmpControl(QWidget *owner) : TPMAnimElement(owner)
{
    IOMode = IOModeOutput;
    CaptionLabel = CreatePlainLabel(this, Qt::AlignCenter);
    // This 6-pixel inset holds only until a derived class calls FitTo. The filter is installed
    // because the label covers the faces and so receives the mouse.
    CaptionLabel->setGeometry(6, 6, width() - 12, height() - 12);
    CaptionLabel->installEventFilter(this);
    Frame()->SetBrushColor(0x707070);
    CyclicRefresh = false;
}

void TPMBmpControl::UpdateCaption()
{
    SetWholeText(CaptionLabel, ButtonCaption(GetDenomText(), GetSourceText(), ShowDenom, ShowSource));
    FitCaption();
}

// The caption covers the faces and takes the pointer: its tooltip also says
// why a face is crossed out.
void TPMBmpControl::FitCaption()
{
    ElideLabel(CaptionLabel, CaptionLabel->width());
    // There is one reason per created face, in index order. Slot 0 and faces never created are
    // null and are skipped.
    std::vector<TReason> failures;
    for (const TImage *face : Faces)
        if (face)
            failures.push_back(face->Failure());
    TipWithReason(CaptionLabel, TReason::Lines(std::move(failures)));
}

void TPMBmpControl::GetFont(TFont &f)
{
    GetControlFont(CaptionLabel, f);
}

void TPMBmpControl::SetFont(TFont &f)
{
    SetFontOf(CaptionLabel, f);
    FitCaption();
}

TImage *TPMBmpControl::NewFace(int i, const char *defaultName, bool shown)
{
    auto *face = new TImage(this);
    face->SetPicture(DefaultFace(defaultName));
    face->setVisible(shown);
    // Raising the label after every new face keeps it on top, whatever order the faces are created
    // in.
    CaptionLabel->raise();
    // i must lie within 0 to MaxFaces. Only Face() checks its range.
    Faces[std::size_t(i)] = face;
    DefaultFaces[std::size_t(i)] = defaultName;
    return face;
}

void TPMBmpControl::LoadImage(int i)
{
    TImage *face = Face(i);
    if (!face)
        return;
    face->Load(FileImages[std::size_t(i)], DefaultFaces[std::size_t(i)]);
    FaceLoaded(i);
    FitCaption();
}

void TPMBmpControl::FaceLoaded(int i)
{
    // Face 1 decides the instrument's size.
    if (i == 1)
        PanelResize(this);
    UpdateImageFlags();
}

void TPMBmpControl::GetFileImage(int i, std::string &s)
{
    // For an index without a face, s keeps what the caller passed in.
    if (Face(i))
        s = FileImages[std::size_t(i)];
}

void TPMBmpControl::SetFileImage(int i, std::string &s)
{
    if (!Face(i))
        return;
    FileImages[std::size_t(i)] = s;
    LoadImage(i);
    UpdateEditComp(this);
    // Face 1 changes the size, so the edit marks are redrawn to match.
    if (i == 1)
        TEditPanel::RefreshMarks();
}

void TPMBmpControl::FitTo(QSize picture, std::initializer_list<QWidget *> layers)
{
    const int f = FrameWidth();
    // A 90×30 picture with a frame of 2 asks for 94×34, which BoundExtent may reduce.
    resize(BoundExtent(picture.width() + 2 * f), BoundExtent(picture.height() + 2 * f));
    for (QWidget *w : layers)
        w->setGeometry(InsideFrame());
    FitCaption();
}

bool TPMBmpControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != CaptionLabel)
        return TPMAnimElement::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *m = static_cast<QMouseEvent *>(event);
        // Any button reaches MouseDown, but only the left one can lead to Click. A double click
        // counts as a press, so its second click also clicks.
        if (m->button() == Qt::LeftButton)
            LeftPressed = true;
        MouseDown(m->button(), m->position());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *m = static_cast<QMouseEvent *>(event);
        MouseUp(m->button(), m->position());
        // The flag is cleared on every left release. Releasing outside the label, after dragging
        // off it, gives MouseUp but no Click.
        if (m->button() == Qt::LeftButton && std::exchange(LeftPressed, false) &&
            CaptionLabel->rect().contains(m->position().toPoint()))
            Click();
        return true;
    }
    case QEvent::MouseMove:
        MouseMove(static_cast<QMouseEvent *>(event)->position());
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        MouseOver = event->type() == QEvent::Enter;
        UpdateFace();
        // Returning false lets the label still handle enter and leave itself.
        return false;
    default: return TPMAnimElement::eventFilter(watched, event);
    }
}

void TPMBmpControl::BeginBmpListing(TEEListing *&slot, const QString &title)
{
    using C = TPMBmpControl;
    BeginListing(slot, title);
    TEEEZeichenUAuswahl::Add(upmcontrols::spmname, upmcontrols::spmshow, &C::GetDenom, &C::SetDenom,
                             &C::GetShowDenom, &C::SetShowDenom);
    TEEEAusgangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    TEEELinie::Add();
    TEEEIntPaar *size = AddGeometryRows();
    size->Edit1->setEnabled(false);
    size->Edit2->setEnabled(false);
    TEEELinie::Add();
}

void TPMBmpControl::AddFileRows(std::initializer_list<const TResString *> captions)
{
    using C = TPMBmpControl;
    TEEELinie::Add();
    TEEESubTitel::Add(upmcontrols::spmbmpdarstellung);
    int i = 0;
    for (const TResString *caption : captions) {
        // The index counts from 1 and is captured by value, so each row reads and writes its own
        // face.
        ++i;
        TEEEBildDatei::Add(*caption, TEEAccessor<std::string>::Of<C>([i](C *c, std::string &s) { c->GetFileImage(i, s); }),
                           TEEAccessor<std::string>::Of<C>([i](C *c, std::string &s) { c->SetFileImage(i, s); }));
    }
    TEEELinie::Add();
}

void TPMBmpControl::FinishBmpListing(TEEListing *listing, int descrHeight, const QString &descr)
{
    using C = TPMBmpControl;
    TEEEAuswahlFeld::Add(upmcontrols::spmanimation, upmcontrols::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEELinie::Add();
    TEEEFont::Add(upmcontrols::spmfont, &C::GetFont, &C::SetFont);
    AddFrameRows();
    TEEListing::Finish(listing, descrHeight, descr);
}
