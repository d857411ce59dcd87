/*
 * Declares the test program's entry point through KOVA_QUICK_TEST_MAIN, naming kova_qml and
 * QmlTestSetup.
 */
#include "QmlTestSetup.h"

KOVA_QUICK_TEST_MAIN(kova_qml, QmlTestSetup)
