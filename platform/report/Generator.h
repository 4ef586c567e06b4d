// Runs a report's layout over its pipelines into a page model. Every event fires here and only
// here, once per record and pass: traversal of master/detail chains, group breaks, variables'
// resets and calculations, band events, sub-reports. Placing on pages is the paginator's job.
#pragma once

#include "platform/report/BandOutput.h"
#include "platform/report/Paginator.h"
#include "platform/report/Pipeline.h"
#include "platform/report/ValueFormat.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace report {

class Report;
struct Band;
struct Section;
struct Group;
struct Variable;
class Component;

// A field a component or group prints: its pipeline, the field as that pipeline found it, and its
// place in the snapshot that footers and page bands show instead of the current record (-1: none).
struct FieldSource
{
    Pipeline *pipeline = nullptr;
    Pipeline::FieldRef field;
    int snapshotIndex = -1;
};

class Generator
{
public:
    explicit Generator(Report &report);
    ~Generator();

    std::shared_ptr<PageModel> generate();

private:
    struct SectionRun;
    struct Arrival
    {
        int level;
        Pipeline *pipeline;
    };
    struct Flags
    {
        bool newPage = false;
        bool resetPageNumber = false;
    };

    void prepare();
    void prepareSection(Section &section, const std::vector<Pipeline *> &driven);
    std::vector<Pipeline *> chainOf(Section &section, const std::vector<Pipeline *> &driven) const;
    void runPass(int knownPageCount);
    void resetForRun();

    void traverse(Section &section, double x, const std::vector<Pipeline *> &driven);
    void walk(SectionRun &run, size_t level);
    void emit(SectionRun &run, bool masterOnly);
    void closeGroups(SectionRun &run, size_t from);
    void arrive(Pipeline *pipeline);
    bool skippedForSubReport(Pipeline *pipeline) const;
    void resetVariable(Variable &variable);

    // context: the fields a footer shows instead of the current ones; opening: what a page this
    // band opens shows in its header (see BandOutput).
    void generateBand(Band &band, double x, const std::vector<Pipeline *> &driven, Flags flags,
                      const SnapshotPtr &context = {}, const SnapshotPtr &opening = {});
    BandOutput pageBand(Band &band, const SnapshotPtr &context);

    FieldSource fieldSource(const QString &pipeline, const QString &field) const;
    // The source of a component's field, found at its first print.
    FieldSource &fieldSource(const Component &component, const QString &pipeline, const QString &field);
    QVariant fieldValue(FieldSource &source) const;
    // A sum's or variable's value as the band being rendered shows it.
    QVariant calculatedValue(const Component &component) const;
    // The fields come from `fields` when given (a footer shows its group's record), else live.
    SnapshotPtr takeSnapshot(const Snapshot *fields = nullptr);
    QString caption(const QString &key);

    class ComponentRenderer;
    friend class ComponentRenderer;

    Report &m_report;
    std::shared_ptr<PageModel> m_model;
    std::unique_ptr<Paginator> m_paginator;
    std::unique_ptr<struct GeneratorTables> m_tables;
    std::vector<Arrival> m_pending;
    SnapshotPtr m_lastSnapshot;
    const Snapshot *m_override = nullptr;
    QDateTime m_printTime;
    ValueFormatter m_format;
};

} // namespace report
