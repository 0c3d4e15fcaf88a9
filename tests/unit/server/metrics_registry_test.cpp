// The metrics registry: the Prometheus text it renders, histogram buckets at their bounds, and
// names refused before they could break a scrape.
#include <gtest/gtest.h>

#include <stdexcept>

#include "server/metrics_registry.h"

namespace {

using namespace Tazmerin::Server;

TEST(MetricsRegistry, RendersEveryKindInTheTextFormatInTheOrderAdded)
{
    MetricsRegistry metrics;
    // The returned references are used after further metrics are added, so the registry must not
    // move a metric as it grows.
    Counter& accepted = metrics.AddCounter("tazmerin_accepted_total", "Connections accepted");
    Gauge& queue = metrics.AddGauge("tazmerin_queue", "Jobs waiting");
    int rooms = 2;
    // The callback holds rooms by reference, so that variable must outlive every Render call.
    metrics.AddGauge("tazmerin_rooms", "Open rooms", [&] { return static_cast<double>(rooms); });
    // The line break in the help text must come out as a backslash and an n, since a raw one would
    // end the HELP line early. The +Inf bucket is not given here but still appears in the output.
    Histogram& latency = metrics.AddHistogram("tazmerin_latency_seconds", "Handling time\nin seconds", {0.25, 0.5});
    accepted.Increment();
    accepted.Increment(2);
    queue.Set(1.5);
    rooms = 4; // read when rendered, not when added
    latency.Observe(0.25); // on a bound: counted in that bound's bucket
    latency.Observe(0.375);
    // Above the last bound, so only +Inf counts it. Buckets are cumulative: 0.25 holds one value,
    // 0.5 holds two, +Inf all three, and the sum is 0.25 + 0.375 + 3 = 3.625.
    latency.Observe(3);

    EXPECT_EQ(metrics.Render(), "# HELP tazmerin_accepted_total Connections accepted\n"
                                "# TYPE tazmerin_accepted_total counter\n"
                                "tazmerin_accepted_total 3\n"
                                "# HELP tazmerin_queue Jobs waiting\n"
                                "# TYPE tazmerin_queue gauge\n"
                                "tazmerin_queue 1.5\n"
                                "# HELP tazmerin_rooms Open rooms\n"
                                "# TYPE tazmerin_rooms gauge\n"
                                "tazmerin_rooms 4\n"
                                "# HELP tazmerin_latency_seconds Handling time\\nin seconds\n"
                                "# TYPE tazmerin_latency_seconds histogram\n"
                                "tazmerin_latency_seconds_bucket{le=\"0.25\"} 1\n"
                                "tazmerin_latency_seconds_bucket{le=\"0.5\"} 2\n"
                                "tazmerin_latency_seconds_bucket{le=\"+Inf\"} 3\n"
                                "tazmerin_latency_seconds_sum 3.625\n"
                                "tazmerin_latency_seconds_count 3\n");
}

TEST(MetricsRegistry, RefusesBadAndRepeatedNamesAndUnorderedBounds)
{
    MetricsRegistry metrics;
    metrics.AddCounter("tazmerin_total", "One");
    // Names are shared across kinds: a gauge cannot take a counter's name.
    EXPECT_THROW(metrics.AddGauge("tazmerin_total", "Twice"), std::invalid_argument);
    EXPECT_THROW(metrics.AddCounter("", "Empty"), std::invalid_argument);
    EXPECT_THROW(metrics.AddCounter("9lives", "Starts with a digit"), std::invalid_argument);
    EXPECT_THROW(metrics.AddCounter("tazmerin rooms", "A space"), std::invalid_argument);
    EXPECT_THROW(metrics.AddCounter("tazmerin-rooms", "A dash"), std::invalid_argument);
    // Both histogram names are new and well formed, so only the bounds can cause the refusal.
    EXPECT_THROW(metrics.AddHistogram("tazmerin_a", "Falling", {1, 0.5}), std::invalid_argument);
    // Equal bounds are refused too: they must rise strictly.
    EXPECT_THROW(metrics.AddHistogram("tazmerin_b", "Repeated", {1, 1}), std::invalid_argument);
    // Nothing refused was added.
    EXPECT_EQ(metrics.Render(), "# HELP tazmerin_total One\n# TYPE tazmerin_total counter\ntazmerin_total 0\n");
}

TEST(MetricsRegistry, NumbersAreWrittenAsTheFormatReadsThem)
{
    EXPECT_EQ(MetricNumber(0), "0");
    // Six significant digits, the printf default, would give 1.23457e+10 and lose the exact count.
    EXPECT_EQ(MetricNumber(12345678901.0), "12345678901");
    EXPECT_EQ(MetricNumber(0.00025), "0.00025");
    // The smallest power of ten that printf's %g style still writes without an exponent; 1e-9
    // below gets one.
    EXPECT_EQ(MetricNumber(1e-4), "0.0001");
    EXPECT_EQ(MetricNumber(12.830791334), "12.830791334");
    EXPECT_EQ(MetricNumber(1e-9), "1e-09");
    // Floating-point division by zero yields infinity, which the format spells with a sign and a
    // capital, unlike printf's inf.
    EXPECT_EQ(MetricNumber(1.0 / 0.0), "+Inf");
    EXPECT_EQ(MetricNumber(-1.0 / 0.0), "-Inf");
}

} // namespace
