// The human model's report: trials shared among processes, finish rates with intervals, deaths by place and cause.
#ifndef FAIRNESS_HUMAN_REPORT_H
#define FAIRNESS_HUMAN_REPORT_H

#include <vector>

#include "human.h"

// The 95% Wilson score interval of `finished` out of `trials`, as fractions.
void WilsonInterval(int finished, int trials, double& low, double& high);

// Plays `trials` trials of every level and seed and prints the report, ending
// with one line per level: "human level L: F/T finished". False if a worker failed.
bool HumanReport(const std::vector<int>& levels, const std::vector<int>& seeds, int trials, int jobs,
                 const HumanOptions& options);

#endif
