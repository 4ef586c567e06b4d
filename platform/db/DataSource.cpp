#include "platform/db/DataSource.h"

#include "platform/db/DataSet.h"

#include <algorithm>

namespace db {

DataSource::DataSource(DataSet* dataSet, QObject* parent) : QObject(parent) { setDataSet(dataSet); }

// Going quietly: the listeners hear only sourceGone. A detail told that its master moved would post
// its record and run its handlers, which may use objects destroyed before this one.
DataSource::~DataSource()
{
    if (dataSet_) {
        auto& sources = dataSet_->sources_;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
        dataSet_ = nullptr;
    }
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listener.sourceGone)
            listener.sourceGone();
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    if (dataSet_) {
        auto& sources = dataSet_->sources_;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->sources_.push_back(this);
    sendState();
    sendData();
}

bool DataSource::edit()
{
    if (!dataSet_ || !dataSet_->active())
        return false;
    const State s = dataSet_->state();
    if (s == State::Edit || s == State::Insert)
        return true;
    if (!autoEdit_)
        return false;
    dataSet_->edit();
    return dataSet_->state() == State::Edit || dataSet_->state() == State::Insert;
}

int DataSource::addListener(Listener listener)
{
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void DataSource::removeListener(int id)
{
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& entry) { return entry.first == id; }),
                     listeners_.end());
}

// Listeners may add or remove listeners while they run: walk a copy, skip the removed.
template <typename Call>
static void eachListener(const std::vector<std::pair<int, DataSource::Listener>>& live, Call call)
{
    const auto snapshot = live;
    for (const auto& [id, listener] : snapshot) {
        const bool stillThere = std::any_of(live.begin(), live.end(), [id = id](const auto& e) { return e.first == id; });
        if (stillThere)
            call(listener);
    }
}

void DataSource::sendData()
{
    eachListener(listeners_, [](const Listener& l) { if (l.dataChanged) l.dataChanged(); });
    Q_EMIT dataChanged();
}

void DataSource::sendState() { Q_EMIT stateChanged(); }

void DataSource::sendField(Field* field)
{
    eachListener(listeners_, [field](const Listener& l) { if (l.fieldChanged) l.fieldChanged(field); });
    Q_EMIT fieldChanged(field);
}

}  // namespace db

namespace db {

void DataSource::sendUpdateRecord() { Q_EMIT updateRecord(); }

void DataSource::sendCheckBrowseMode()
{
    eachListener(listeners_, [](const Listener& l) { if (l.checkBrowseMode) l.checkBrowseMode(); });
}

}  // namespace db
