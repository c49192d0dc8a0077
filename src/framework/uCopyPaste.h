#pragma once
// Copy and paste of one instrument through the system clipboard: the copy
// carries the instrument's save-set text under the private format
// "CF_PMELEMENT", and a paste rebuilds a new instrument of the same class
// from it on the active sheet at 0, 0. GUI thread only.

#include <QByteArray>
#include <QString>

class TPMElement;

// The bytes that go to or come from the clipboard.
class TElementStream {
public:
    // Empties the stream and writes Element's save set into it.
    void WriteElement(TPMElement *element);
    // A new instrument built from the stream on the active sheet, or none
    // (Ok false) when the stream holds nothing this program wrote.
    TPMElement *ReadElement(bool &ok);

    QByteArray Data;
};

class TCopyPaste {
public:
    static constexpr const char *FormatName = "CF_PMELEMENT";
    // Far above any instrument's set; larger data is not ours.
    static constexpr int MaxBytes = 1 << 20;

    TCopyPaste();

    void Copy(TPMElement *element);
    TPMElement *Paste(bool &ok);
    // The paste command of the menus and of Ctrl+V, through the one instance.
    static void PasteToActiveSheet();

    const QString ClipFormat;
    TElementStream ElementStream;
};

// The one instance, made by the first initialisation.
extern TCopyPaste *CopyPaste;
