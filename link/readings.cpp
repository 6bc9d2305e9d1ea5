/*
 * Defines the shared reading variables, all zero until first written.
 */
#include "link/readings.h"

int32_t PressureLeft = 0;
int32_t PressureRight = 0;
int32_t Rpm = 0;
double Temperature = 0;
double Voltage = 0;
