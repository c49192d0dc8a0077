#pragma once
// `TSettledDialog`: a dialog that leaves the window behind it as it found it.

#include <QDialog>

#include <functional>

// A dialog may close on a press, as a double click that picks a file, a font or
// a colour does. Its release then reaches no dialog, and Qt goes on sending the
// mouse to the press's widget in the hidden dialog: the window behind shows no
// tooltip and no hover until the next click. So the dialog closes once the
// button is up. A pop-up of its own still open (a file name's completions)
// closes with it, or it would take the next click.
template <class D>
class TSettledDialog : public D {
public:
    using D::D;
    void done(int result) override
    {
        if (FClosing)
            return; // the first result holds
        FClosing = true;
        CloseWhenSettled(this, [this, result] {
            FClosing = false;
            D::done(result);
        });
    }

private:
    bool FClosing = false;
};

// Runs Close at once when no mouse button is down, else after the release has
// reached its widget; Dialog's own pop-ups close first.
void CloseWhenSettled(QDialog *Dialog, std::function<void()> Close);
