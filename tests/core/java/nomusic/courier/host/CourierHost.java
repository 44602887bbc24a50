// A host activity class without any of the host methods: every look-up fails.
package courier.host;

public class CourierHost {
}
