# laptop.sh: a laptop-like browsing host on two namespace LANs, built on netlan.sh.
# Source it after netlan.sh.
#
#   laptop_create     # host 1: the laptop; host 2 on LAN one; host 3 on LAN two
#   laptop_name_on_lan_two    # the laptop's name resolves to its LAN two address
#   laptop_dead_name_server   # the name in no hosts file, a name server that never answers
#   laptop_addr_one / laptop_addr_two / laptop_far_addr   # 10.77.0.11, 10.78.0.21, 10.78.0.13
#
# The laptop (host 1) has, in this order: lo; docker0, a container-like bridge without
# ports (172.17.0.1/16, up), listed before the real interfaces; eth0 on LAN one
# (10.77.0.11/24) with the default route; eth1 on LAN two (10.78.0.21/24). Host 2
# (10.77.0.12) sits on LAN one, host 3 (10.78.0.13) on LAN two. Both bridges live in the
# LAN's bridge namespace, which has no uplink: nothing leaves the two LANs.

LAPTOP_LAN_TWO=10.78.0

laptop_addr_one() { netlan_addr 1; }
laptop_addr_two() { echo "$LAPTOP_LAN_TWO.21"; }
laptop_far_addr() { echo "$LAPTOP_LAN_TWO.13"; }

# _laptop_veth BRIDGE PORT NS DEVICE ADDRESS/LEN: a device in NS on the bridge.
_laptop_veth() {
    ip -n "$NETLAN_BRIDGE_NS" link add "$2" type veth peer name "$4" netns "$3"
    ip -n "$NETLAN_BRIDGE_NS" link set "$2" master "$1" up
    ip -n "$3" addr add "$5" dev "$4"
    ip -n "$3" link set "$4" up
}

laptop_create() {
    netlan_create 2 || return 1
    local laptop far
    laptop=$(netlan_ns 1)
    far=$(netlan_ns 3)
    # eth0 is made again after docker0, so that docker0 comes first in the list.
    ip -n "$NETLAN_BRIDGE_NS" link del p1
    ip -n "$laptop" link add docker0 type bridge
    ip -n "$laptop" addr add 172.17.0.1/16 dev docker0
    ip -n "$laptop" link set docker0 up
    _laptop_veth br0 p1 "$laptop" eth0 "$(laptop_addr_one)/24"
    ip -n "$laptop" route add default dev eth0
    ip -n "$NETLAN_BRIDGE_NS" link add br1 type bridge
    ip -n "$NETLAN_BRIDGE_NS" link set br1 up
    _laptop_veth br1 q1 "$laptop" eth1 "$(laptop_addr_two)/24"
    _netlan_add_ns "$far" || return 1
    _laptop_veth br1 q3 "$far" eth0 "$(laptop_far_addr)/24"
    ip -n "$far" route add 255.255.255.255/32 dev eth0
    mkdir -p "/etc/netns/$far"
    printf '127.0.0.1 localhost\n%s host3\n%s laptop\n' "$(laptop_far_addr)" "$(laptop_addr_two)" >"/etc/netns/$far/hosts"
    echo "nameserver 127.0.0.1" >"/etc/netns/$far/resolv.conf"
    netlan_set_hostname 1 laptop
    netlan_hosts_line 1 "$(laptop_far_addr) host3"
}

laptop_name_on_lan_two() { netlan_hosts_line 1 "$(laptop_addr_two) laptop"; }

# Nobody holds 10.77.0.99: every query waits for the resolver's time-out.
laptop_dead_name_server() {
    local etc
    etc="/etc/netns/$(netlan_ns 1)"
    grep -v ' laptop$' "$etc/hosts" >"$etc/hosts.new" && mv "$etc/hosts.new" "$etc/hosts"
    echo "nameserver ${NETLAN_PREFIX}.99" >"$etc/resolv.conf"
}

# The laptop's network, down (cable out) or up again with its routes.
laptop_network_down() { ip -n "$(netlan_ns 1)" link set eth0 down; ip -n "$(netlan_ns 1)" link set eth1 down; }
laptop_network_up() {
    local laptop
    laptop=$(netlan_ns 1)
    ip -n "$laptop" link set eth0 up
    ip -n "$laptop" link set eth1 up
    ip -n "$laptop" route replace default dev eth0
    ip -n "$laptop" route replace 255.255.255.255/32 dev eth0
}
