#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace veld::host
{
// The command line: veld_host <command> <plug-in file> [options]. Every command accepts every
// option; each uses those that concern it.
struct Options
{
    juce::String command;
    juce::File plugin;

    int inputs = -1, outputs = -1;             // --channels IN:OUT (default: the plug-in's)
    std::vector<std::pair<int, float>> sets;   // --set INDEX=VALUE, in order
    juce::File loadState, saveState;           // --load-state FILE, --save-state FILE
    bool bypass = false;                       // --bypass

    double sampleRate = 44100.0;               // --rate HZ
    int blockSize = 512;                       // --block N
    juce::File wavIn, wavOut;                  // --wav FILE, --out FILE
    double toneHz = 1000.0, toneDb = -12.0;    // --tone HZ, --level DBFS
    double seconds = 1.0;                      // --seconds S
    bool squareWave = false;                   // --wave square (default sine)

    // The editor command: its step script, and how many instances of the plug-in it hosts.
    juce::String script;                       // --script TEXT, --script-file FILE
    int instances = 1;                         // --instances N
    // Each instance's own sample rate (the last one given serves the rest); empty: --rate for all.
    std::vector<double> instanceRates;         // --instance-rates HZ,HZ,...
    std::vector<juce::File> also;              // --also FILE: one more instance, of another file
};

// The editor command's instances in all: the family's eight plug-in files at once.
constexpr int maxInstances = 8;

// Fills `options` from the arguments after the program name; returns an error text or empty.
juce::String parseOptions (const juce::StringArray& args, Options& options);

juce::String usage();
} // namespace veld::host
