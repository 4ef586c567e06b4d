// Binds controls, detail datasets and query parameters to a dataset (dsXxx).
//   db::DataSource dsInvoice(&taInvoice);
//   QObject::connect(&dsInvoice, &db::DataSource::dataChanged, control, &Control::reload);
//   taInvItem.setMaster(&dsInvoice, "InvoiceNo");
// Notifications stop while the dataset's controls are disabled (nesting counted); the last
// enableControls() sends one dataChanged. Controls that start editing on typing call edit(), which
// puts the dataset in Edit only when autoEdit is set.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace db {

class DataSet;
class Field;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* dataSet = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }
    bool edit();                                  // Browse -> Edit when autoEdit; true if now editable

    // Listeners that are not controls (detail links, query parameters): called even for datasets that are
    // not shown, but also stopped while controls are disabled. Returns an id for removeListener().
    struct Listener {
        std::function<void()> dataChanged;                  // the current row moved or was re-read
        std::function<void(Field*)> fieldChanged;           // a field was assigned in Edit/Insert
        std::function<void()> sourceGone;                   // the data source is being destroyed
        std::function<void()> checkBrowseMode;              // the dataset is about to move, post or delete
    };
    int addListener(Listener listener);
    void removeListener(int id);

Q_SIGNALS:
    void dataChanged();                           // current row moved, re-read, opened or closed
    void stateChanged();                          // Browse/Edit/Insert/Inactive changed
    void fieldChanged(db::Field* field);          // one field assigned
    void updateRecord();                          // before a post: controls write what is typed into the fields

private:
    friend class DataSet;
    void sendData();
    void sendState();
    void sendField(Field* field);
    void sendUpdateRecord();
    void sendCheckBrowseMode();

    DataSet* dataSet_ = nullptr;
    bool autoEdit_ = false;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace db
