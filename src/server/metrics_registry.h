// The server's metrics, rendered in the Prometheus text format for GET /metrics. A part of the
// server adds what it measures with one line and keeps the reference it gets:
//
//     Counter& refused = metrics.AddCounter("tazmerin_refused_connections_total", "Connections refused");
//     metrics.AddGauge("tazmerin_rooms", "Open rooms", [this] { return double(_rooms.RoomCount()); });
//
// Counters, gauges and histograms may be changed from any thread; the registry itself (adding,
// rendering) belongs to the game loop's thread, so read functions may look at the loop's state.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Server {

// A count that only goes up.
class Counter {
public:
    void Increment(std::uint64_t by = 1) { _value.fetch_add(by, std::memory_order_relaxed); }
    std::uint64_t Value() const { return _value.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> _value{0};
};

// A value that goes up and down.
class Gauge {
public:
    void Set(double value) { _value.store(value, std::memory_order_relaxed); }
    double Value() const { return _value.load(std::memory_order_relaxed); }

private:
    std::atomic<double> _value{0.0};
};

// Observations counted into buckets by upper bound (each bucket counts the observations up to
// its bound, as Prometheus expects), with their count and sum.
class Histogram {
public:
    struct Snapshot {
        std::vector<double> Bounds;
        std::vector<std::uint64_t> Cumulative; // one per bound, then the +Inf bucket
        double Sum = 0.0;
        std::uint64_t Count = 0;
    };

    // `bounds` must be increasing; throws std::invalid_argument otherwise.
    explicit Histogram(std::vector<double> bounds);
    void Observe(double value);
    Snapshot Read() const;

private:
    mutable std::mutex _mutex;
    std::vector<double> _bounds;
    std::vector<std::uint64_t> _buckets; // not cumulative; the last is above every bound
    double _sum = 0.0;
};

class MetricsRegistry {
public:
    using Read = std::function<double()>;

    // Each Add throws std::invalid_argument for a name that is not a Prometheus metric name
    // ([a-zA-Z_:][a-zA-Z0-9_:]*) or is taken already.
    Counter& AddCounter(std::string name, std::string help);
    Gauge& AddGauge(std::string name, std::string help);
    Histogram& AddHistogram(std::string name, std::string help, std::vector<double> bounds);
    // A counter or gauge whose value is read when the metrics are rendered: for what another
    // part counts already (the transport's refused messages, the rooms open).
    void AddCounter(std::string name, std::string help, Read read);
    void AddGauge(std::string name, std::string help, Read read);

    // Every metric in the order added: "# HELP", "# TYPE" and the samples.
    std::string Render() const;

private:
    enum class Type { Counter, Gauge, Histogram };
    struct Entry {
        std::string Name;
        std::string Help;
        Type Kind;
        Read Value;                            // counters and gauges
        std::unique_ptr<Counter> OwnCounter;   // when the registry holds the value
        std::unique_ptr<Gauge> OwnGauge;
        std::unique_ptr<Histogram> OwnHistogram;
    };

    Entry& Add(std::string name, std::string help, Type type);

    std::vector<std::unique_ptr<Entry>> _entries;
};

// A number as the text format writes it: whole numbers without a fraction, "+Inf", "NaN".
std::string MetricNumber(double value);

} // namespace Tazmerin::Server
