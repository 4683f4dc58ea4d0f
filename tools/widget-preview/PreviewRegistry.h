#pragma once

#include <QRect>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>

class QWidget;

namespace Preview {

class Stage;

// One previewable widget: the main-widget rectangle the stage shows and the
// function that fills the stage for the current collection. A dialog sets
// window instead: it builds a window of its own, shown in place of a stage.
struct Entry
{
    std::function<QRect()> area;
    std::function<void(Stage &stage, const QUuid &collection)> build;
    std::function<QWidget *(const QUuid &collection)> window = nullptr;
};

// Every preview by its command-line name, sorted.
std::map<QString, Entry> &registry();

// Adds a preview at static initialisation: one per Preview*.cpp file.
struct Registration
{
    Registration(const QString &name, Entry entry) { registry().emplace(name, std::move(entry)); }
};

} // namespace Preview
