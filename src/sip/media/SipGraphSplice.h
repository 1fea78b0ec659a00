// Changes to a running mediastreamer2 graph: a tee put into a link and taken
// out again, each between two ticks of the stream's ticker.
#pragma once

struct _MSFilter;
struct _MSTicker;

// Holds the ticker between two ticks while the graph is changed.
class SipTickerLock {
public:
    explicit SipTickerLock(_MSTicker *pTicker);
    ~SipTickerLock();
    SipTickerLock(const SipTickerLock &) = delete;
    SipTickerLock &operator=(const SipTickerLock &) = delete;

private:
    _MSTicker *pTicker;
};

// Puts pTee (input 0, output 0) into the link leaving pFrom's output nPin,
// preprocessed for pTicker. Call it under SipTickerLock. False (and nothing
// changed) when that output is not linked.
bool SpliceTeeAfter(_MSFilter *pFrom, int nPin, _MSFilter *pTee, _MSTicker *pTicker);

// Takes a tee put in by SpliceTeeAfter out again, joining the filters it
// stood between. Call it under SipTickerLock; its other outputs stay linked.
void UnspliceTee(_MSFilter *pTee);

// Prepares a filter that joins a running graph for its first tick.
void PreprocessFilter(_MSFilter *pFilter, _MSTicker *pTicker);
// Ends a filter taken out of a running graph, before it is destroyed.
void PostprocessFilter(_MSFilter *pFilter);
