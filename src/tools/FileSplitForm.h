#pragma once

#include "app/dialogs/BaseModalForm.h"

class QLineEdit;

namespace ov::tools {

class ToolCommands;

// "Dateien Splitten/Zusammenführen": the piece size and the two buttons; the work is the
// commands' own.
class TFileSplitBMForm : public ov::app::TBaseModalForm
{
    Q_OBJECT
public:
    explicit TFileSplitBMForm(ToolCommands *commands, QWidget *owner = nullptr);

    QLineEdit *DimEdit() const { return m_dimEdit; }

private:
    void ByteChoiceButtonClick();

    ToolCommands *m_commands;
    QLineEdit *m_dimEdit = nullptr;
};

} // namespace ov::tools
