#pragma once
// A non-visual component that makes the key Enter move the focus like Tab on the form that owns it.
// It takes over the form's key preview and key-press handler (TVornKeyPreview) while EnterAsTab is
// on, and gives the form's own back when it is switched off and when the component is destroyed.
//
// Only QPushButton counts as a push button: with AllowDefault, Enter on one presses it. The program's
// own picture buttons are tool buttons, and Enter on them moves the focus on like anywhere else.

#include "app/VornKeyPreview.h"

#include <QObject>
#include <QPointer>

class TVornEnterTab : public QObject {
    Q_OBJECT
public:
    // The owner frees the component; without one it fails with "TVornEnterTab.Owner não informado".
    explicit TVornEnterTab(QObject* AOwner);
    ~TVornEnterTab() override;

    bool EnterAsTab() const { return fEnterAsTab; }
    // Switching on the first time looks for the form up the owner chain (none: "Não foi possível
    // encontrar o Form Pai para TVornEnterTab") and remembers its key preview and key-press handler.
    void SetEnterAsTab(bool Value);
    bool AllowDefault() const { return fAllowDefault; }
    void SetAllowDefault(bool Value) { fAllowDefault = Value; }
    bool UseScreenControl() const { return fUseScreenControl; }
    void SetUseScreenControl(bool Value) { fUseScreenControl = Value; }

    // The handler the component installs on the form.
    void KeyPress(QWidget* Sender, QChar& Key);

private:
    bool fEnterAsTab = false;
    bool fAllowDefault = true;
    bool fUseScreenControl = false;

    QPointer<TVornKeyPreview> fForm;
    bool fLembrado = false;
    bool fOldKeyPreview = false;
    TVornKeyPreview::TKeyPressEvent fOldKeyPress;
};
