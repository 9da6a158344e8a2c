#include "qv_core/text/NumericTextEntry.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

namespace juce
{

namespace
{
    /** Removes a unit and the unit prefixes it allows from the end of the
        lower-cased text and returns the factor they stand for. */
    float stripUnit (String& text, const String& unit)
    {
        if (text.endsWith (unit))
        {
            text = text.dropLastCharacters (unit.length());

            if (unit == "hz" && text.getLastCharacter() == 'k')
            {
                text = text.dropLastCharacters (1);
                return 1000.0f;
            }

            return 1.0f;
        }

        if (text.getLastCharacter() == 's' && unit == "ms")
        {
            text = text.dropLastCharacters (1);
            return 1000.0f;
        }

        if (text.getLastCharacter() == 'b' && unit == "db")
        {
            text = text.dropLastCharacters (1);
            return 10.0f; // bels to decibels
        }

        return 1.0f;
    }

    /** Digits, a decimal point, "-" and each of "/", ":", "*", "+" at most once.
        A "-" must be followed by a digit before the next "-"; a second decimal
        point is accepted only while an operator is pending. */
    bool hasOnlyNumberCharacters (const String& text)
    {
        int slash = 0, colon = 0, star = 0, plus = 0, pendingMinus = 0, dots = 0;

        const auto useOnce = [] (int& counter) {
            if (counter == 1)
                return false;

            counter = 1;
            return true;
        };

        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c == '/' || c == ':' || c == '*' || c == '+')
            {
                auto& counter = c == '/' ? slash : c == ':' ? colon
                                               : c == '*'   ? star
                                                            : plus;

                if (! useOnce (counter))
                    return false;
            }
            else if (c == '-')
            {
                if (! useOnce (pendingMinus))
                    return false;
            }
            else if (c >= '0' && c <= '9')
            {
                pendingMinus = 0;
            }
            else if (c == '.')
            {
                if (dots > 0 && slash == 0 && colon == 0 && star == 0 && plus == 0 && pendingMinus == 0)
                    return false;

                ++dots;
            }
            else
            {
                return false;
            }
        }

        return true;
    }

    enum class Operation
    {
        none,
        divide,
        multiply,
        add,
        subtract
    };

    struct OperatorPosition
    {
        Operation operation = Operation::none;
        int position = -1;
    };

    /** The operation that applies, the first rule that matches winning. An
        operator at position 0 belongs to the number. */
    OperatorPosition findOperation (const String& text)
    {
        const std::pair<const char*, Operation> rules[] = { { "/", Operation::divide },
                                                            { ":", Operation::divide },
                                                            { "*", Operation::multiply },
                                                            { "+", Operation::add } };

        for (const auto& [symbol, operation] : rules)
        {
            const auto position = text.indexOf (symbol);

            if (position >= 1)
                return { operation, position };
        }

        const auto minus = text.indexOf (1, "-");

        if (minus >= 1)
            return { Operation::subtract, minus };

        return {};
    }

    /** The number at the start of the text, as the framework's decimal reader
        sees it; false when it does not fit a float. */
    bool readFloat (const String& text, float& result)
    {
        const auto value = text.getDoubleValue();

        if (! std::isfinite (value) || std::abs (value) > (double) std::numeric_limits<float>::max())
            return false;

        result = (float) value;
        return true;
    }

    String formatFixedTwoDecimals (float value)
    {
        std::ostringstream stream;
        stream.imbue (std::locale::classic());
        stream.setf (std::ios::fixed, std::ios::floatfield);
        stream.precision (2);
        stream << (double) value;
        return stream.str();
    }

    /** Six significant digits in plain decimal form, never with an exponent
        (which this parser refuses): 1234567 gives "1234570", 0.00001234
        gives "0.00001234". */
    String formatGeneral (float value)
    {
        std::ostringstream general;
        general.imbue (std::locale::classic());
        general << (double) value;
        const auto text = general.str();

        if (text.find_first_of ("eE") == std::string::npos)
            return text;

        // The value rounded to six significant digits, written out in full.
        const auto rounded = std::stod (text);
        const auto exponent = (int) std::floor (std::log10 (std::abs (rounded)));

        // The framework's decimal reader keeps 18 digits after the point, so
        // anything smaller than that reads back as 0: write it as 0.
        if (5 - exponent > 17)
            return "0";

        std::ostringstream fixed;
        fixed.imbue (std::locale::classic());
        fixed.setf (std::ios::fixed, std::ios::floatfield);
        fixed.precision (jmax (0, 5 - exponent));
        fixed << rounded;

        auto plain = String (fixed.str());

        if (plain.containsChar ('.'))
            plain = plain.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

        return plain;
    }
} // namespace

bool isFormattedToNumber (String& text, String unit)
{
    if (text.isEmpty())
        return false;

    auto factor = 1.0f;

    if (unit.isNotEmpty())
    {
        unit = unit.toLowerCase();
        text = text.toLowerCase().trim();
        factor = stripUnit (text, unit);
    }

    text = text.trim().replaceCharacter (',', '.').removeCharacters (" ");

    if (text.isEmpty() || ! hasOnlyNumberCharacters (text))
        return false;

    const auto [operation, position] = findOperation (text);

    if (operation == Operation::none)
    {
        float x = 0.0f;

        if (! readFloat (text, x))
            return false;

        const auto result = factor * x;

        if (! std::isfinite (result))
            return false;

        text = formatGeneral (result);
        return true;
    }

    float a = 0.0f, b = 0.0f;

    if (! readFloat (text.substring (0, position), a) || ! readFloat (text.substring (position + 1), b))
        return false;

    if (operation == Operation::divide && b == 0.0f)
    {
        text = "1000";
        return true;
    }

    float result = 0.0f;

    switch (operation)
    {
    case Operation::divide: result = (factor * a) / b; break;
    case Operation::multiply: result = (factor * a) * b; break;
    case Operation::add: result = factor * (a + b); break;
    case Operation::subtract: result = factor * (a - b); break;
    case Operation::none: break;
    }

    if (! std::isfinite (result))
        return false;

    text = formatFixedTwoDecimals (result);
    return true;
}

} // namespace juce
