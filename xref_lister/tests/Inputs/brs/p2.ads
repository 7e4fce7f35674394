with Base;
package P2 is
end P2;
