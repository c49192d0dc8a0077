/*
 * Copies one instrument to the system clipboard as its save-set text and rebuilds a new instrument
 * from that text on paste. Copy has TElementStream write the set into Data and hands Data to the
 * clipboard. Paste puts the clipboard bytes into Data, and ReadElement checks them, builds the
 * instrument through the set's factory, reads its entry lines and places it at 0, 0.
 */
#include "uCopyPaste.h"

#include "uFileLoader.h"
#include "uPMControls.h"
#include "uSheet.h"
#include "uTrace.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <typeindex>

TCopyPaste *CopyPaste = nullptr;

namespace {

// The set that can rebuild an instrument from the header line, or none for
// anything else (another kind of set, a foreign text).
TFLSet *InstrumentSetOf(const std::string &header)
{
    TFLSet *set = TFileLoad::SetOfHeader(header);
    // Only a set whose handled type is TPMElement and that has a factory can rebuild an
    // instrument.
    if (!set || set->HandleType() != std::type_index(typeid(TPMElement)) || !set->Factory)
        return nullptr;
    return set;
}

} // namespace

void TElementStream::WriteElement(TPMElement *element)
{
    Data.clear();
    if (!element || !element->PMFileLoadSet)
        return;
    TFLWriter writer;
    element->PMFileLoadSet->SaveSet<TPMElement>(writer, element);
    Data = QByteArray::fromStdString(writer.Text());
}

TPMElement *TElementStream::ReadElement(bool &ok)
{
    ok = false;
    TraceValues("Stream:Size:", std::to_string(Data.size()), " Position:0");
    // Fewer than 4 bytes, more than MaxBytes, or no active sheet gives no instrument.
    if (Data.size() < 4 || Data.size() > TCopyPaste::MaxBytes || !ActiveSheet) {
        Trace("Stream: No Data");
        return nullptr;
    }
    TFLLines lines;
    lines.SetText(Data.toStdString());
    std::string header;
    bool more = false;
    lines.ReadLine(header, more);
    TFLSet *set = more ? InstrumentSetOf(header) : nullptr;
    if (!set)
        return nullptr;
    auto *element = static_cast<TPMElement *>(set->Factory());
    if (!element)
        return nullptr;
    int expected = 0;
    std::string line;
    // Entry lines are read until one starting with 'P' or the end. Empty lines are skipped.
    for (lines.ReadLine(line, more); more && (line.empty() || line.front() != 'P');
         lines.ReadLine(line, more))
        if (!line.empty())
            set->ReadEntryLine<TPMElement>(element, line, expected);
    int origin = 0;
    // The saved position is replaced: a paste always lands at the sheet's top left.
    element->SetPosX(origin);
    element->SetPosY(origin);
    ok = true;
    return element;
}

TCopyPaste::TCopyPaste() : ClipFormat(QString::fromLatin1(FormatName))
{
}

void TCopyPaste::Copy(TPMElement *element)
{
    ElementStream.WriteElement(element);
    if (ElementStream.Data.isEmpty())
        return;
    // The clipboard takes ownership of the mime data.
    auto *mime = new QMimeData;
    mime->setData(ClipFormat, ElementStream.Data);
    QGuiApplication::clipboard()->setMimeData(mime);
    Trace("Copied");
}

TPMElement *TCopyPaste::Paste(bool &ok)
{
    Trace("Paste");
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ok = mime && mime->hasFormat(ClipFormat);
    if (!ok) {
        Trace("NOK");
        return nullptr;
    }
    Trace("OK");
    ElementStream.Data = mime->data(ClipFormat);
    return ElementStream.ReadElement(ok);
}

void TCopyPaste::PasteToActiveSheet()
{
    bool ok = false;
    if (CopyPaste)
        CopyPaste->Paste(ok);
}
