/*
 * Converts a value tree to XML depth-first, one element per node. Binary properties become base64
 * attributes under a "base64:"-prefixed name, doubles are written by number_text::write, and any
 * other value by its string form. Children are attached in the tree's order.
 */
#include "state/ValueTreeXml.h"
#include "core/NumberText.h"

namespace orbo::vintor
{

std::unique_ptr<juce::XmlElement> createXml (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return nullptr;

    auto xml = std::make_unique<juce::XmlElement> (tree.getType());

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);

        // Binary data is checked first, so the prefix marks an encoded value a reader can turn
        // back into bytes.
        if (const auto* data = value.getBinaryData())
            xml->setAttribute ("base64:" + name.toString(), data->toBase64Encoding());
        else
            xml->setAttribute (name, value.isDouble() ? number_text::write ((double) value) : value.toString());
    }

    // Prepending in reverse order keeps each insertion at the list's head.
    for (auto i = tree.getNumChildren(); --i >= 0;)
        xml->prependChildElement (createXml (tree.getChild (i)).release());

    return xml;
}

} // namespace orbo::vintor
