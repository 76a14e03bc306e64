/*
 * Holds a fixed table of twenty pointer shapes, each with a menu caption, a list name and a
 * desktop cursor shape, and looks entries up by 1-based number. Lookup clamps the number, so
 * pointerShape and pointerShapeCursor return an entry for any int. Callers that must reject bad
 * numbers check isPointerShapeNumber first.
 */
#include "document/PointerShapes.h"

#include <algorithm>

namespace ov::document {

namespace {

// Shapes without a desktop counterpart take the nearest one: the database hourglass the
// busy pointer, "no drop" the forbidden sign.
const PointerShape kShapes[kPointerShapeCount] = {
    {"Default (1)", "Default (1)", Qt::ArrowCursor},
    {"AppStart (&2)", "AppStart (2)", Qt::BusyCursor},
    {"Cross (&3)", "Cross (3)", Qt::CrossCursor},
    {"Drag && Drop (&4)", "Drag (4)", Qt::DragMoveCursor},
    {"HandPoint (&5)", "HandPoint (5)", Qt::PointingHandCursor},
    {"Help (&6)", "Help (6)", Qt::WhatsThisCursor},
    {"HourGlass (&7)", "HourGlass (7)", Qt::WaitCursor},
    {"VSplit (&8)", "HSplit (8)", Qt::SplitHCursor},
    {"Beam (&9)", "Beam (9)", Qt::IBeamCursor},
    {"MultiDrag (1&0)", "MultiDrag (10)", Qt::DragCopyCursor},
    {"N&0 (11)", "No (11)", Qt::ForbiddenCursor},
    {"No&Drop (12)", "NoDrop (12)", Qt::ForbiddenCursor},
    {"Si&zeAll (13)", "SizeAll (13)", Qt::SizeAllCursor},
    {"SizeNESW (14)", "SizeNESW (14)", Qt::SizeBDiagCursor},
    {"Size&NS (15)", "SizeNS (15)", Qt::SizeVerCursor},
    {"SizeNWSE (16)", "SizeNWSE (16)", Qt::SizeFDiagCursor},
    {"Size&WE (17)", "SizeWE (17)", Qt::SizeHorCursor},
    {"S&QLWait (18)", "SQLWait (18)", Qt::BusyCursor},
    {"&UpArrow (19)", "UpArrow (19)", Qt::UpArrowCursor},
    {"HSplit (20)", "VSplit (20)", Qt::SplitVCursor},
};

} // namespace

bool isPointerShapeNumber(int number)
{
    // Same range that pointerShape clamps to, so true exactly when no clamping would happen.
    return number >= 1 && number <= kPointerShapeCount;
}

const PointerShape &pointerShape(int number)
{
    // Table index is number - 1; example: 0 or -5 give entry 1 (Default), 25 gives entry 20.
    return kShapes[std::clamp(number, 1, kPointerShapeCount) - 1];
}

QCursor pointerShapeCursor(int number)
{
    // Builds the cursor from the table's standard shape, through the same clamping lookup.
    return QCursor(pointerShape(number).shape);
}

} // namespace ov::document
