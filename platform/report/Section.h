// The traversed part of a report (the main report or a sub-report): a pipeline, its groups and its
// title, detail and summary bands.
#pragma once

#include "platform/report/Band.h"

#include <vector>

namespace report {

struct Group
{
    Group() = default;
    Group(QString groupName, QString pipelineName, QString field)
        : name(std::move(groupName)), pipeline(std::move(pipelineName)), breakField(std::move(field))
    {
    }

    QString name;
    QString pipeline;
    QString breakField;   // the group breaks when this field's value changes
    bool newPage = false;
    bool resetPageNumber = false;
    bool keepTogether = false;
    Band header;
    Band footer;
};

struct Section
{
    QString pipeline;     // one detail band per record; its master chain is traversed around it
    Band title;
    Band detail;
    Band summary;
    std::vector<Group> groups;
};

} // namespace report
