/*
 * Defines the singleton's instance storage; the destructor clears it so later lookups find none.
 */
#include "DefaultThemeSingleton.h"

namespace orbo::ui::theme_system
{
    JUCE_IMPLEMENT_SINGLETON (DefaultThemeSingleton)

    DefaultThemeSingleton::~DefaultThemeSingleton()
    {
        clearSingletonInstance();
    }
}
