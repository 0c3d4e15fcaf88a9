/*
 * Keeps a list of named metrics and writes them out in the Prometheus text format. Each
 * registration goes through one check of its name, then attaches either a value the registry owns
 * or a function that is called at each rendering. Rendering walks the entries in the order they
 * were added and asks each for its current number. A histogram locks its own counts, but nothing
 * here locks the list of entries, so adding a metric must not overlap with rendering.
 */
#include "server/metrics_registry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Tazmerin::Server {

namespace {

bool IsMetricName(std::string_view name)
{
    const auto first = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':'; };
    const auto rest = [&](char c) { return first(c) || (c >= '0' && c <= '9'); };
    // The empty check must come first: front() and begin() + 1 need at least one character. A
    // digit is accepted anywhere but at the start, so "a2" passes and "2a" does not.
    return !name.empty() && first(name.front()) && std::all_of(name.begin() + 1, name.end(), rest);
}

// HELP text escapes only the backslash and the line break.
std::string EscapeHelp(std::string_view help)
{
    std::string out;
    for (const char c : help) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            // A raw line break would end the HELP line early and leave the rest to be read as a
            // line of its own.
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string MetricNumber(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    // Fixed notation where it stays short (a bucket reads "0.0001", not "1e-04"); the shortest
    // form that reads back the same either way.
    char text[64];
    const double size = std::fabs(value);
    const auto format = size == 0.0 || (size >= 1e-6 && size < 1e15) ? std::chars_format::fixed : std::chars_format::general;
    const auto written = std::to_chars(text, text + sizeof text, value, format);
    return std::string(text, written.ptr);
}

// One bucket more than there are bounds: the last takes the values above the highest bound.
Histogram::Histogram(std::vector<double> bounds) : _bounds(std::move(bounds)), _buckets(_bounds.size() + 1, 0)
{
    // is_sorted lets equal neighbours through, so {1, 2, 2} is refused only by adjacent_find.
    if (!std::is_sorted(_bounds.begin(), _bounds.end()) ||
        std::adjacent_find(_bounds.begin(), _bounds.end()) != _bounds.end()) {
        throw std::invalid_argument("a histogram's bounds must be increasing");
    }
}

void Histogram::Observe(double value)
{
    // The first bound not below the value, so a value equal to a bound counts under it, as "le"
    // demands. With bounds {1, 5}, 5 goes to bucket 1 and 7 to bucket 2, the extra one.
    const auto bucket = std::lower_bound(_bounds.begin(), _bounds.end(), value) - _bounds.begin();
    std::lock_guard lock(_mutex);
    ++_buckets[static_cast<std::size_t>(bucket)];
    _sum += value;
}

Histogram::Snapshot Histogram::Read() const
{
    std::lock_guard lock(_mutex);
    Snapshot snapshot{_bounds, {}, _sum, 0};
    // Buckets hold separate counts and become running totals here: {2, 0, 3} gives {2, 2, 5} and a
    // Count of 5.
    for (const std::uint64_t count : _buckets) {
        snapshot.Count += count;
        snapshot.Cumulative.push_back(snapshot.Count);
    }
    return snapshot;
}

MetricsRegistry::Entry& MetricsRegistry::Add(std::string name, std::string help, Type type)
{
    if (!IsMetricName(name)) {
        throw std::invalid_argument("\"" + name + "\" is not a metric name");
    }
    if (std::any_of(_entries.begin(), _entries.end(), [&](const auto& entry) { return entry->Name == name; })) {
        throw std::invalid_argument("the metric \"" + name + "\" is added twice");
    }
    auto entry = std::make_unique<Entry>();
    entry->Name = std::move(name);
    entry->Help = std::move(help);
    entry->Kind = type;
    _entries.push_back(std::move(entry));
    // Entries are held by pointer, so this reference stays valid when the vector grows.
    return *_entries.back();
}

Counter& MetricsRegistry::AddCounter(std::string name, std::string help)
{
    Entry& entry = Add(std::move(name), std::move(help), Type::Counter);
    entry.OwnCounter = std::make_unique<Counter>();
    entry.Value = [counter = entry.OwnCounter.get()] { return static_cast<double>(counter->Value()); };
    return *entry.OwnCounter;
}

Gauge& MetricsRegistry::AddGauge(std::string name, std::string help)
{
    Entry& entry = Add(std::move(name), std::move(help), Type::Gauge);
    entry.OwnGauge = std::make_unique<Gauge>();
    entry.Value = [gauge = entry.OwnGauge.get()] { return gauge->Value(); };
    return *entry.OwnGauge;
}

void MetricsRegistry::AddCounter(std::string name, std::string help, Read read)
{
    Add(std::move(name), std::move(help), Type::Counter).Value = std::move(read);
}

void MetricsRegistry::AddGauge(std::string name, std::string help, Read read)
{
    Add(std::move(name), std::move(help), Type::Gauge).Value = std::move(read);
}

Histogram& MetricsRegistry::AddHistogram(std::string name, std::string help, std::vector<double> bounds)
{
    // Built before the entry is added: if the bounds are refused, no entry is left without the
    // histogram that Render() dereferences.
    auto histogram = std::make_unique<Histogram>(std::move(bounds));
    Entry& entry = Add(std::move(name), std::move(help), Type::Histogram);
    entry.OwnHistogram = std::move(histogram);
    return *entry.OwnHistogram;
}

std::string MetricsRegistry::Render() const
{
    std::string text;
    for (const auto& entry : _entries) {
        const char* type = entry->Kind == Type::Counter ? "counter" : entry->Kind == Type::Gauge ? "gauge" : "histogram";
        text += "# HELP " + entry->Name + " " + EscapeHelp(entry->Help) + "\n";
        text += "# TYPE " + entry->Name + " " + type + "\n";
        if (entry->Kind != Type::Histogram) {
            text += entry->Name + " " + MetricNumber(entry->Value()) + "\n";
            continue;
        }
        const Histogram::Snapshot snapshot = entry->OwnHistogram->Read();
        for (std::size_t i = 0; i < snapshot.Cumulative.size(); ++i) {
            // The last total has no bound of its own and equals the _count line.
            const std::string bound = i < snapshot.Bounds.size() ? MetricNumber(snapshot.Bounds[i]) : "+Inf";
            text += entry->Name + "_bucket{le=\"" + bound + "\"} " + std::to_string(snapshot.Cumulative[i]) + "\n";
        }
        text += entry->Name + "_sum " + MetricNumber(snapshot.Sum) + "\n";
        text += entry->Name + "_count " + std::to_string(snapshot.Count) + "\n";
    }
    return text;
}

} // namespace Tazmerin::Server
