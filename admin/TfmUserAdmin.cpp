/*
 * Edits the rights each user has on each function. A lookup drop-down over taUser picks the user,
 * and a grid over taFunction shows one row per function with a check box per right. A click on a
 * right's column header switches that right on or off for every function at once. New and Delete
 * user are gated by the logged-on user's rights. Showing the window resets those switches and
 * moves to the logged-on user, and closing posts any pending rights edit.
 */
#include "admin/TfmUserAdmin.h"

#include "admin/TfmNewUser.h"
#include "data/Rights.h"
#include "data/UserAdministration.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfmUserAdmin::TfmUserAdmin(TdmMasterData& dm, QWidget* owner)
    : QDialog(owner), wwDBLCUser(new ui::DBLookupCombo(this)), wwDBGrid1(new ui::DBGrid(this)),
      btnNewUser(new QPushButton(this)), btnDelUser(new QPushButton(this)), BitBtnExit(new QPushButton(this)), dm_(dm),
      userCaption_(new QLabel(this))
{
    setObjectName(QStringLiteral("fmUserAdmin"));
    wwDBLCUser->setObjectName(QStringLiteral("wwDBLCUser"));
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    btnNewUser->setObjectName(QStringLiteral("btnNewUser"));
    btnDelUser->setObjectName(QStringLiteral("btnDelUser"));
    BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
    userCaption_->setBuddy(wwDBLCUser);
    // Enter belongs to the drop-down and the grid, never to a button.
    for (QPushButton* button : {btnNewUser, btnDelUser, BitBtnExit})
        button->setAutoDefault(false);

    // Both tables are opened before the grid and, in retranslate, the lookup bind to their data
    // sources.
    opened_.open({&dm_.taUser, &dm_.taFunction});
    wwDBGrid1->setDataSource(&dm_.dsFunction);
    wwDBGrid1->setEditing(true);
    wwDBGrid1->setInsertAndDelete(false);   // the rows are the functions: only their rights change
    wwDBGrid1->setCheckBoxFields({QStringLiteral("Read"), QStringLiteral("New"), QStringLiteral("Edit"),
                                  QStringLiteral("Delete"), QStringLiteral("Approve")});
    wwDBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // QList::value returns an empty column for a section out of range, and isRightColumn then
        // decides for that empty field name.
        const QString fieldName = wwDBGrid1->dataModel()->columns().value(section).field;
        if (UserAdministration::isRightColumn(fieldName))
            ui::guarded(this, [&] { wwDBGrid1TitleButtonClick(fieldName); });
    });

    auto* top = new QHBoxLayout;
    top->addWidget(userCaption_);
    top->addWidget(wwDBLCUser);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnNewUser);
    bottom->addWidget(btnDelUser);
    bottom->addStretch();
    bottom->addWidget(BitBtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(bottom);

    connect(btnNewUser, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { btnNewUserClick(); }); });
    connect(btnDelUser, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { btnDelUserClick(); }); });
    // Exit accepts straight away, and done() still runs FormClose.
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
    // The width follows the grid's size hint plus 40 px, and the height is fixed at 480.
    resize(wwDBGrid1->sizeHint().width() + 40, 480);
}

TfmUserAdmin::~TfmUserAdmin() = default;

void TfmUserAdmin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program count, not ones the window system sends such as a restore, so
    // the switches reset each time the window is opened.
    if (!event->spontaneous())
        ui::guarded(this, [this] { FormShow(); });
}

void TfmUserAdmin::FormShow()
{
    // With the switches cleared, the first header click after opening turns the right on
    // everywhere.
    switches_.clear();
    showLoggedOnUser();
}

void TfmUserAdmin::done(int result)
{
    ui::guarded(this, [this] { FormClose(); });
    QDialog::done(result);
}

void TfmUserAdmin::FormClose()
{
    // A right ticked in the row last worked on is saved like a row left.
    db::Table& rights = dm_.taFunction;
    // A post is needed only when taFunction is open and in an edit or insert state.
    if (rights.active() && rights.state() != db::State::Browse) {
        try {
            rights.post();
        } catch (...) {
            // The failed edit is discarded and the drop-down set back to the logged-on user. The
            // error is then rethrown to the surrounding ui::guarded call.
            rights.cancel();
            showLoggedOnUser();
            throw;
        }
    }
    showLoggedOnUser();
}

void TfmUserAdmin::showLoggedOnUser()
{
    // taUser is moved to the logged-on user's record, whose USERID then goes into the drop-down
    // text.
    dm_.taUser.locate(QStringLiteral("USERID"), {CurrentUserID});
    showCurrentUser();
}

void TfmUserAdmin::showCurrentUser()
{
    wwDBLCUser->setText(dm_.taUser.field(u"USERID").asString());
}

bool TfmUserAdmin::allowed(int kind)
{
    // The rights are read through dsOndrel. When refused, the user is warned and false is
    // returned.
    if (Rights(dm_.dsOndrel).allows(Rights::Kind(kind), fid))
        return true;
    ui::messages().warning(LANG_KEY("NoRight"));
    return false;
}

void TfmUserAdmin::btnNewUserClick()
{
    if (!allowed(int(Rights::Kind::New)))
        return;
    // A pending rights edit is posted before the new-user window changes taUser.
    dm_.taFunction.post();
    ui::runModalWindow([this] { return std::make_unique<TfmNewUser>(dm_); });
    showCurrentUser();
}

void TfmUserAdmin::btnDelUserClick()
{
    if (!allowed(int(Rights::Kind::Delete)))
        return;
    dm_.taFunction.post();
    UserAdministration users(dm_);
    // Deleting the current user or the super user is refused with a warning, and any other result
    // goes on to a confirmation.
    switch (users.checkDelete()) {
    case UserAdministration::Check::CurUser:
        ui::messages().warning(LANG_KEY("CurUser"));
        return;
    case UserAdministration::Check::SuperUser:
        ui::messages().warning(LANG_KEY("SuperUser"));
        return;
    default:
        break;
    }
    const QString userId = dm_.taUser.field(u"USERID").asString();
    if (!ui::messages().ask(ui::MessageKind::Information, LANG_KEY("DeleteUser"), userId))
        return;
    try {
        users.deleteCurrentUser();
    } catch (...) {
        // The drop-down is refreshed whether the delete fails or succeeds.
        showCurrentUser();
        throw;
    }
    showCurrentUser();
}

void TfmUserAdmin::wwDBGrid1TitleButtonClick(const QString& fieldName)
{
    // The switch is keyed in lower case, so names differing only in case share it. A name's first
    // click sets it to true.
    bool& on = switches_[fieldName.toLower()];
    on = !on;
    try {
        UserAdministration(dm_).setOnEveryFunction(fieldName, on);
    } catch (...) {
        on = !on;   // nothing was set: the next click means the same
        throw;
    }
}

void TfmUserAdmin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmUserAdmin::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmUserAdmin", "Caption")));
    userCaption_->setText(lang::text(LANG_KEY_IN("TfmUserAdmin", "Label1.Caption")));
    btnNewUser->setText(lang::text(LANG_KEY_IN("TfmUserAdmin", "btnNewUser.Caption")));
    btnDelUser->setText(lang::text(LANG_KEY_IN("TfmUserAdmin", "btnDelUser.Caption")));
    BitBtnExit->setText(lang::text(LANG_KEY_IN("TfmUserAdmin", "BitBtnExit.Caption")));
    // The Functions column shows the function's name in the language now in use.
    wwDBGrid1->setColumnList(lang::text(LANG_KEY_IN("TfmUserAdmin", "wwDBGrid1.Columns")));
    wwDBLCUser->setLookup(&dm_.dsUser, QStringLiteral("USERID"),
                          ui::parseColumnList(lang::text(LANG_KEY_IN("TfmUserAdmin", "wwDBLCUser.Columns"))));
    // The lookup was just rebuilt, so the current user's id is written into it again.
    showCurrentUser();
}
