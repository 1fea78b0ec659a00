// Tees put into and taken out of a running mediastreamer2 graph.
#include "SipGraphSplice.h"

#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msticker.h>

// Exported by the library but missing from its headers.
extern "C" void ms_filter_preprocess(MSFilter *f, MSTicker *t);
extern "C" void ms_filter_postprocess(MSFilter *f);

SipTickerLock::SipTickerLock(MSTicker *pTicker_) : pTicker(pTicker_)
{
    // Locking the ticker's mutex makes the graph changes fall between two ticks.
    ms_mutex_lock(&pTicker->lock);
}

SipTickerLock::~SipTickerLock()
{
    ms_mutex_unlock(&pTicker->lock);
}

bool SpliceTeeAfter(MSFilter *pFrom, int nPin, MSFilter *pTee, MSTicker *pTicker)
{
    // Fails on a pin beyond the filter's output count or one with no link, before anything
    // changes.
    if (!pFrom || nPin >= pFrom->desc->noutputs || !pFrom->outputs[nPin])
        return false;
    const MSCPoint next = pFrom->outputs[nPin]->next;
    PreprocessFilter(pTee, pTicker);
    // The old link is removed first so pin nPin can be relinked: from X:0→Enc:0 to
    // X:0→Tee:0→Enc:0.
    ms_filter_unlink(pFrom, nPin, next.filter, next.pin);
    ms_filter_link(pFrom, nPin, pTee, 0);
    ms_filter_link(pTee, 0, next.filter, next.pin);
    return true;
}

void UnspliceTee(MSFilter *pTee)
{
    // A tee whose input or output 0 is not linked is left as it is.
    if (!pTee->inputs[0] || !pTee->outputs[0])
        return;
    const MSCPoint prev = pTee->inputs[0]->prev;
    const MSCPoint next = pTee->outputs[0]->next;
    ms_filter_unlink(prev.filter, prev.pin, pTee, 0);
    ms_filter_unlink(pTee, 0, next.filter, next.pin);
    // Relinks the tee's former neighbours as they were before SpliceTeeAfter.
    ms_filter_link(prev.filter, prev.pin, next.filter, next.pin);
}

void PreprocessFilter(MSFilter *pFilter, MSTicker *pTicker)
{
    ms_filter_preprocess(pFilter, pTicker);
}

void PostprocessFilter(MSFilter *pFilter)
{
    ms_filter_postprocess(pFilter);
}
