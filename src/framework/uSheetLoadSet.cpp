// The sheet's save set "PMSHEET": its tab caption and its background.

#include "uSheet.h"

#include "uFileLoader.h"

#include <algorithm>

// Builds the sheet's save set "PMSHEET" once and maps each saved field to a getter and a setter.
// The tab caption goes through the two hooks, keyed by the sheet's place in SheetList. The picture
// and colour fields go through the sheet's Bckgnd.
THook<std::string(int)> TSheet::GetTabCaption{"TSheet::GetTabCaption"};
THook<void(int, const std::string &)> TSheet::SetTabCaption{"TSheet::SetTabCaption"};

namespace {

// Null until the first BuildLoadSet call, so LoadSet returns null before then.
TFLSet *SheetLoadSet = nullptr;

int IndexOfSheet(const TSheet &sheet)
{
    auto it = std::find(SheetList.begin(), SheetList.end(), &sheet);
    // Gives -1 for a sheet that SheetList does not hold.
    return it == SheetList.end() ? -1 : int(it - SheetList.begin());
}

} // namespace

TFLSet *TSheet::LoadSet() { return SheetLoadSet; }

void TSheet::BuildLoadSet()
{
    // Repeated calls keep the set built first.
    if (SheetLoadSet)
        return;
    SheetLoadSet = TFLSet::Create<TSheet>("PMSHEET", [] { return LoadFactory(); });
    TFLBuilder<TSheet> B(*SheetLoadSet);
    B.String(
        "name",
        [](TSheet &S, std::string &V) {
            const int I = IndexOfSheet(S);
            // Without the hook, or for a sheet not in SheetList, "name" is saved empty.
            V = (GetTabCaption && I >= 0) ? GetTabCaption(I) : std::string();
        },
        [](TSheet &S, std::string &V) {
            const int I = IndexOfSheet(S);
            // A name loaded for an unlisted sheet, or without the hook, is dropped.
            if (SetTabCaption && I >= 0)
                SetTabCaption(I, V);
        });
    B.String("picFile", [](TSheet &S, QString &V) { S.Bckgnd->GetPicFile(V); },
             [](TSheet &S, QString &V) { S.Bckgnd->SetPicFile(V); });
    // The names stand in the order of the TPicMode values 0 to 3.
    B.Enum("picMode", {"stretch", "fixWidth", "fixHeight", "orig"},
           [](TSheet &S, int &V) { S.Bckgnd->GetPicMode(V); },
           [](TSheet &S, int &V) { S.Bckgnd->SetPicMode(V); });
    B.Integer("picWidth", [](TSheet &S, int &V) { S.Bckgnd->GetPicWidth(V); },
              [](TSheet &S, int &V) { S.Bckgnd->SetPicWidth(V); });
    B.Integer("picHeight", [](TSheet &S, int &V) { S.Bckgnd->GetPicHeight(V); },
              [](TSheet &S, int &V) { S.Bckgnd->SetPicHeight(V); });
    B.Color("bckColor", [](TSheet &S, TColor &V) { S.Bckgnd->GetBckColor(V); },
            [](TSheet &S, TColor &V) { S.Bckgnd->SetBckColor(V); });
    B.Color("editColor", [](TSheet &S, TColor &V) { S.Bckgnd->GetEditColor(V); },
            [](TSheet &S, TColor &V) { S.Bckgnd->SetEditColor(V); });
}
