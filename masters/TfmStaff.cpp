/*
 * Sets up the staff master window over taStaff, its only table, with a 15-character code. The body
 * lays out code, sex, names, identity numbers, dates, address, phones and e-mail in a four-column
 * grid. ValidateRecord requires a code and at least one of the two names. Outside edit state, a
 * double click on the search button runs search(false). fmStaff points at the live instance.
 */
#include "masters/TfmStaff.h"

#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

TfmStaff* fmStaff = nullptr;

namespace {

MasterWindowSettings staffSettings(TdmMasterData& m)
{
    MasterWindowSettings s;
    s.formName = "fmStaff";
    s.section = "TfmStaff";
    s.fid = TfmStaff::functionNumber;
    s.table = &m.taStaff;
    s.source = &m.dsStaff;
    s.keyField = "StaffCode";
    s.codeEditName = "DBEditStaffCode";
    s.codeLength = 15;
    s.uniqueCodeLength = 20;
    s.codeStyle = MasterWindowSettings::CodeStyle::RaiseThenAsk;
    s.nameField = nullptr;   // either name will do: ValidateRecord below
    s.tables = {&m.taStaff};
    s.searchDialog = "wwLpDlgStaff";
    return s;
}

}  // namespace

TfmStaff::TfmStaff(TdmMasterData& dm, QWidget* owner) : MasterWindow(dm, staffSettings(dm), owner)
{
    DBEditStaffCode = codeEdit;
    DBEditCName = boundEdit(this, "CName");
    DBEditName = boundEdit(this, "Name");
    // Sex stores F or M, and retranslate relabels the two items by index, so this order must match
    // it.
    DBComboBoxSex = choiceCombo(this, "DBComboBoxSex", "Sex", {"F", "M"});
    DBEditID = boundEdit(this, "ID");
    DBEditPassportNo = boundEdit(this, "PassportNo");
    auto date = [this](const char* field) {
        auto* picker = new ui::DBDateEdit(this);
        picker->setObjectName(QStringLiteral("wwDBDateTimePicker") + QLatin1String(field));
        // Each date picker binds to the settings' source, dsStaff, and is at least 14 average
        // characters wide.
        picker->bind(settings().source, QLatin1String(field));
        picker->setMinimumWidth(fontMetrics().averageCharWidth() * 14);
        return picker;
    };
    wwDBDateTimePickerBirthday = date("Birthday");
    wwDBDateTimePickerCreateDate = date("CreateDate");
    DBEditAdd1 = boundEdit(this, "Add1");
    DBEditAdd2 = boundEdit(this, "Add2");
    DBEditAdd3 = boundEdit(this, "Add3");
    DBEditTel = boundEdit(this, "Tel");
    DBEditFax = boundEdit(this, "Fax");
    DBEditPager = boundEdit(this, "Pager");
    DBEditMobile = boundEdit(this, "Mobile");
    DBEditEMail = boundEdit(this, "EMail");
    codeEdit->setMinimumWidth(fontMetrics().averageCharWidth() * 22);

    auto* grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    // Only columns 1 and 3 take the spare width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = 0;
    grid->addWidget(LabelCode, row, 0);
    grid->addWidget(codeRow(), row, 1);
    addPairs(grid, row,
             {{{}, {"LabelSex", DBComboBoxSex}},
              {{"LabelCName", DBEditCName}, {"LabelName", DBEditName}},
              {{"LabelID", DBEditID}, {"LabelPassportNo", DBEditPassportNo}},
              {{"LabelBirthday", wwDBDateTimePickerBirthday}, {"LabelCreateDate", wwDBDateTimePickerCreateDate}}});
    grid->addWidget(label("LabelAddress", DBEditAdd1), row, 0);
    // The address label sits on the first line's row; each line spans columns 1 to 3 and moves the
    // row on.
    for (ui::DBEdit* line : {DBEditAdd1, DBEditAdd2, DBEditAdd3})
        grid->addWidget(line, row++, 1, 1, 3);
    addPairs(grid, row, {{{"LabelTel", DBEditTel}, {"LabelFax", DBEditFax}},
                         {{"LabelPager", DBEditPager}, {"LabelMobile", DBEditMobile}}});
    grid->addWidget(label("LabelEMail", DBEditEMail), row, 0);
    grid->addWidget(DBEditEMail, row++, 1, 1, 3);
    // The stretch row below the last field keeps the fields at the top when the window grows.
    grid->setRowStretch(row, 1);

    // A double click on the search button opens the list from its start rather than at the code shown.
    sbSearch->installEventFilter(this);
    fmStaff = this;
    retranslate();
    // The window opens at least 760 by 380.
    resize(sizeHint().expandedTo(QSize(760, 380)));
}

TfmStaff::~TfmStaff()
{
    if (fmStaff == this)
        fmStaff = nullptr;
}

QWidget* TfmStaff::nameEdit() const
{
    // The CName edit serves as the window's name edit, although either name satisfies
    // ValidateRecord.
    return DBEditCName;
}

QWidget* TfmStaff::editFocus() const
{
    // Editing starts at the code edit.
    return DBEditStaffCode;
}

void TfmStaff::retranslate()
{
    MasterWindow::retranslate();
    DBComboBoxSex->setItemText(0, windowText("ChoiceFemale"));
    DBComboBoxSex->setItemText(1, windowText("ChoiceMale"));
}

void TfmStaff::ValidateRecord()
{
    // An empty code shows InputCode, puts the focus on the code and aborts the save with
    // db::Abort.
    if (table().field(u"StaffCode").asString().isEmpty()) {
        ui::messages().information(LANG_KEY("InputCode"));
        DBEditStaffCode->setFocus();
        throw db::Abort();
    }
    // A staff member with either name passes; only when both are empty is the record refused with
    // InputCName.
    if (table().field(u"CName").asString().isEmpty() && table().field(u"Name").asString().isEmpty())
        refuse(LANG_KEY("InputCName"));
}

bool TfmStaff::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sbSearch && event->type() == QEvent::MouseButtonDblClick) {
        // In edit state the double click is swallowed and nothing runs.
        if (!isEditing())
            runCommand([this] { search(false); });
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}
