// The layout of the information lists of customers and vendors: one block per party with his code and
// names, his address and two columns of contact rows, the party's own rows last.
#pragma once

#include "platform/lang/Key.h"

#include <QString>

#include <initializer_list>

namespace report {
class Report;
}

namespace reports {

struct ContactRow
{
    const char *label; // the caption's component name, e.g. "ppLabelTel"
    lang::Key caption;
    const char *field;
};

void buildContactList(report::Report &report, const QString &companyPipeline, const lang::Key &title,
                      const QString &partyPipeline, const QString &codeField, std::initializer_list<ContactRow> ownRows);

} // namespace reports
