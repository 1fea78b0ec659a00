// Where a paced source takes its steps from, one at a time: a list held in
// memory (a script) or a file read as it is played (a replay).
#pragma once

#include <QVector>
#include <memory>

#include "CtiScript.h"

class CtiStepReader
{
public:
    virtual ~CtiStepReader() = default;
    // The next step; false at the end.
    virtual bool next(TCtiScriptStep *step) = 0;
    // Back to the first step, for a loop. False when that fails.
    virtual bool rewind() = 0;
};

// Steps held in memory.
class CtiStepList : public CtiStepReader
{
public:
    explicit CtiStepList(QVector<TCtiScriptStep> steps) : m_steps(std::move(steps)) {}
    bool next(TCtiScriptStep *step) override
    {
        if (m_next >= m_steps.size())
            return false;
        *step = m_steps[m_next++];
        return true;
    }
    bool rewind() override
    {
        m_next = 0;
        return true;
    }

private:
    QVector<TCtiScriptStep> m_steps;
    int m_next = 0;
};

// A script file's steps, or null with "cannot read FILE: reason", "FILE:
// line N: reason" or "FILE: no event blocks in it" in *error.
std::unique_ptr<CtiStepReader> OpenCtiScriptFile(const QString &path, QString *error);
