/*
 * Creates the field grid's package at once; the preview package stays null until something sets
 * it.
 */
#include "UXTo1UIPackage.h"

TXTo1UIPackage::TXTo1UIPackage() : FieldMapUIPackage(std::make_unique<TFieldMapUIPackage>()) {}
TXTo1UIPackage::~TXTo1UIPackage() = default;
