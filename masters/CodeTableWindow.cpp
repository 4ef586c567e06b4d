#include "masters/CodeTableWindow.h"

#include "data/dmMData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/MessageService.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CodeTableWindow::CodeTableWindow(TdmMasterData& module, CodeTableSetup setup, QWidget* owner)
    : ui::RecordWindow(owner), dm(module), setup_(std::move(setup)), messages_(module), texts_(setup_.section),
      form_(new QFormLayout),
      hotKeys_(new ui::LanguageHotKeys(this))
{
    setObjectName(QString::fromLatin1(setup_.formName));
    for (QWidget* unused : {static_cast<QWidget*>(BitBtnAdd), static_cast<QWidget*>(BitBtnEdit),
                            static_cast<QWidget*>(BitBtnDel), static_cast<QWidget*>(BitBtnCancel),
                            static_cast<QWidget*>(BitBtnSave)})
        unused->hide();
    if (setup_.okButton) {
        BitBtnClose->hide();
        BitBtnOK = new QPushButton(this);
        BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
        BitBtnOK->setDefault(true);
        buttonPanel()->insertWidget(0, BitBtnOK);
        connect(BitBtnOK, &QPushButton::clicked, this, [this] { runCommand([this] { accept(); }); });
        addCaptioned(BitBtnOK);
    } else {
        addCaptioned(BitBtnClose);
    }

    tables_.open(setup_.tables);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    if (setup_.gridSource) {
        wwDBGrid1 = new ui::DBGrid(this);
        wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
        wwDBGrid1->setDataSource(setup_.gridSource);
        wwDBGrid1->setEditing(true);
        layout->addWidget(wwDBGrid1, 1);
    }
    layout->addLayout(form_);
    retranslate();
}

CodeTableWindow::~CodeTableWindow() = default;

QString CodeTableWindow::windowText(const char* key) const
{
    return texts_.text(key);
}

QLabel* CodeTableWindow::addLabelled(const char* labelName, QWidget* control)
{
    QLabel* label = ui::FormBuilder(this, texts_).label(labelName, control);
    form_->addRow(label, control);
    return label;
}

void CodeTableWindow::addCaptioned(QWidget* control)
{
    texts_.caption(control);
}

void CodeTableWindow::retranslate()
{
    texts_.retranslate(this);
    if (wwDBGrid1)
        wwDBGrid1->setColumnList(windowText("wwDBGrid1.Columns"));
}

void CodeTableWindow::done(int result)
{
    if (closing_)
        return;
    bool close = false;
    ui::guarded(this, [&] { close = commitTyping() && formClose(result); });
    if (!close)
        return;
    closing_ = true;
    ui::guarded(this, [this] { tables_.close(); });
    ui::RecordWindow::done(result);
    closing_ = false;
}

bool CodeTableWindow::commitTyping()
{
    // Typing still in an edit reaches its field first, on every way out, so the close decides on what
    // the user sees (the numbers window asks to save it, the company window drops it unless OK).
    if (!ui::FieldLink::commitAll())
        return false;
    if (!wwDBGrid1)
        return true;
    db::DataSet* rows = setup_.gridSource->dataSet();
    if (!rows->active() || (rows->state() != db::State::Edit && rows->state() != db::State::Insert))
        return true;
    if (!rows->modified()) {
        rows->cancel();
        return true;
    }
    // The opening dialogs keep the row, as leaving it would (Save of the party decides on all of them).
    if (setup_.postRowOnClose) {
        rows->post();
        return true;
    }
    // Elsewhere a row begun or changed and not yet left is neither kept nor dropped unasked: as Cancel
    // does, the clerk is asked whether to abandon it, and No keeps the window open with the row as typed.
    if (!ui::messages().confirm(LANG_KEY("AbortRecord")))
        return false;
    rows->cancel();
    return true;
}
